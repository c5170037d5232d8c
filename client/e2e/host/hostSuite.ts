// One real host window beside its own stand-in service, for a file of host tests.
import { HostDriver, type WebDriverSession } from './webdriver';
import { TestService } from '../harness/service';
import { fill, press, waitForText } from './pageScript';

export type HostSuite = { service: TestService; host: HostDriver; session: WebDriverSession };

/** The service listens on a free port; the automation host is told its address at start. */
export async function openHostSuite(prepare?: (service: TestService) => Promise<void>): Promise<HostSuite> {
  const service = await TestService.create();
  const host = new HostDriver({ serviceUrl: service.url });
  try {
    await service.start('pelmar://localhost');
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
