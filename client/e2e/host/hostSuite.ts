// One real host window beside its own stand-in service, for a file of host tests.
import { expect } from '@playwright/test';
import { HostDriver, type WebDriverSession } from './webdriver';
import { onFreePort, TestService } from '../harness/service';
import { fill, press, waitForText } from './pageScript';

export type HostSuite = { service: TestService; host: HostDriver; session: WebDriverSession };

/** The service listens on a free port; the automation host is told its address at start. */
export async function openHostSuite(prepare?: (service: TestService) => Promise<void>): Promise<HostSuite> {
  const service = await onFreePort(async () => {
    const started = await TestService.create();
    try {
      await started.start('pelmar://localhost');
      return started;
    } catch (error) {
      await started.dispose();
      throw error;
    }
  });
  const host = new HostDriver({ serviceUrl: service.url });
  try {
    await prepare?.(service);
    await host.start();
    return { service, host, session: await host.open() };
  } catch (error) {
    // Leave nothing running for the next file.
    await host.stop();
    await service.dispose();
    throw error;
  }
}

/** Takes whatever part of the suite was opened. */
export async function closeHostSuite({ service, host, session }: Partial<HostSuite>): Promise<void> {
  try {
    if (session) await host?.end(session);
    await host?.stop();
  } finally {
    await service?.dispose();
  }
}

/** Signs a new owner up from the sign-in screen and sends the mailed code; the frame's landing is the caller's. */
export async function signUpInHost(
  { service, session }: HostSuite,
  who: { organization: string; name: string },
): Promise<string> {
  const email = `hote-${Date.now()}-${Math.random().toString(36).slice(2, 8)}@example.fr`;
  await waitForText(session, 'Me connecter');
  await press(session, 'Créer mon compte');
  await fill(session, 'Nom de votre entreprise', who.organization);
  await fill(session, 'Votre prénom', who.name);
  await fill(session, 'Votre email', email);
  await press(session, 'Créer mon compte');
  await waitForText(session, "Si un compte existe pour cet email, un code vient d'être envoyé.");
  await fill(session, 'Code reçu par email', await service.signInCode(email));
  await press(session, 'Me connecter');
  return email;
}

/** A call to the suite's service with the host page's own session token, as another device of the owner. */
export async function hostCall(
  { service, session }: Pick<HostSuite, 'service' | 'session'>,
  method: string,
  path: string,
  body?: unknown,
): Promise<unknown> {
  // A script reads the session token: WebDriver has no command for the page's local storage.
  const token = await session.execute<string>('return localStorage.getItem("pelmar.session")');
  const res = await fetch(`${service.url}${path}`, {
    method,
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  expect(res.ok, `${method} ${path}: ${res.status}`).toBe(true);
  return res.status === 204 ? null : res.json();
}

/** The company setup answered later, as the journey allows: the identity of a firm from the directory and its trade. */
export async function setUpCompanyLater(
  suite: Pick<HostSuite, 'service' | 'session'>,
  tradePack: string,
): Promise<void> {
  const call = (method: string, path: string, body?: unknown) => hostCall(suite, method, path, body);
  const { identity } = (await call('GET', '/company/lookup?siret=81234567800013')) as { identity: object };
  await call('PUT', '/company/identity', { ...identity, source: 'SIRENE' });
  await call('PUT', '/company/trade-pack', { tradePack });
  await call('POST', '/onboarding/taxes/later', {});
  await call('PUT', '/company/accountant', { hasAccountant: false });
  await call('POST', '/onboarding/memory/later', {});
  await call('POST', '/onboarding/signature/later', {});
}
