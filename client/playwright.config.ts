import { defineConfig } from '@playwright/test';
import { execFileSync } from 'node:child_process';

// Debian's Chromium, found on PATH or given in PELMAR_CHROMIUM; Playwright never downloads a browser here.
function chromiumPath(): string {
  if (process.env.PELMAR_CHROMIUM) return process.env.PELMAR_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      /* try the next name */
    }
  }
  throw new Error('Chromium introuvable : installez le paquet chromium ou donnez PELMAR_CHROMIUM');
}

export default defineConfig({
  testDir: '.',
  testMatch: ['e2e/**/*.e2e.ts', 'core/**/*.e2e.ts', 'frame/**/*.e2e.ts'],
  testIgnore: ['**/node_modules/**', 'e2e/host/**'],
  // Builds the interface once, for the tests that serve it with their own service.
  globalSetup: './e2e/harness/globalSetup.ts',
  fullyParallel: true,
  workers: process.env.CI ? 4 : undefined,
  retries: 0,
  timeout: 60_000,
  reporter: [['list']],
  use: {
    browserName: 'chromium',
    headless: true,
    viewport: { width: 1280, height: 800 },
    locale: 'fr-FR',
    timezoneId: 'Europe/Paris',
    launchOptions: {
      executablePath: chromiumPath(),
      args: [
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  },
});
