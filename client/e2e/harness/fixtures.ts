// The test fixture: each test gets its own service and its own served interface, so
// tests run in parallel without sharing data, and a test may stop its service.
import { test as base, expect, type Page } from '@playwright/test';
import { randomUUID } from 'node:crypto';
import { serveInterface, type StaticSite } from './staticServer';
import { onFreePort, TestService } from './service';
import { signUp } from './owner';
import { PolicyWatch } from './policyWatch';

export type App = {
  service: TestService;
  origin: string;
  /** A fresh address for a new organisation's owner. */
  newEmail(): string;
};

/** What the desktop host installs before the interface runs; with it the frame takes the desktop layout. */
export const HOST_MARKER_SCRIPT =
  "Object.defineProperty(globalThis, '__PELMAR_HOST__', { value: Object.freeze({ version: '0.1.1' }), enumerable: false });";

export const test = base.extend<{ app: App; policy: PolicyWatch }>({
  // The pages of a test run as in the desktop host unless a test opens a context of its own.
  context: async ({ context }, use) => {
    await context.addInitScript(HOST_MARKER_SCRIPT);
    await use(context);
  },
  // The interface is served with the host's release policy: any page of the test that breaks
  // it fails the test, as it would break the program inside the host.
  policy: [
    async ({ context, browser }, use) => {
      const policy = new PolicyWatch();
      await policy.watch(context);
      const stopWatching = policy.watchNewContexts(browser);
      try {
        await use(policy);
      } finally {
        stopWatching();
      }
      expect(policy.seen(), 'the page broke its content policy').toEqual({ breaches: [], reports: [] });
    },
    { auto: true },
  ],
  app: async ({}, use) => {
    const { service, site } = await onFreePort(async () => {
      const service = await TestService.create();
      let site: StaticSite | null = null;
      try {
        site = await serveInterface(service.url);
        await service.start(site.origin);
        return { service, site };
      } catch (error) {
        await site?.close();
        await service.dispose();
        throw error;
      }
    });
    try {
      await use({ service, origin: site.origin, newEmail: () => `owner-${randomUUID().slice(0, 8)}@example.fr` });
    } finally {
      await site.close();
      await service.dispose();
    }
  },
});

export { expect };

/** Signs up a new organisation through the screens and signs its owner in; ends on the home. */
export async function signUpAndSignIn(
  page: Page,
  app: App,
  who = { organization: 'Atelier Martin', name: 'Camille' },
): Promise<string> {
  const email = await signUp(page, app, who);
  await expect(page.getByRole('heading', { name: `Bonjour ${who.name}` })).toBeVisible();
  return email;
}
