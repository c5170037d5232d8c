import { defineConfig } from '@playwright/test';

// Tests of the real desktop host, driven through WebKitWebDriver under a virtual display.
// They use the test runner only: no browser of Playwright's is started.
export default defineConfig({
  testDir: './e2e/host',
  testMatch: '**/*.e2e.ts',
  fullyParallel: false,
  workers: 1,
  retries: 0,
  timeout: 90_000,
  reporter: [['list']],
});
