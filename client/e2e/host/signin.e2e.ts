import { expect, test } from '@playwright/test';
import { HostDriver, type WebDriverSession } from './webdriver';
import { fill, frameKind, press, waitForText } from './pageScript';
import { TestService } from '../harness/service';

// The host's interface calls the service at its build setting: the loopback address on
// port 3000 unless the build says otherwise.
const servicePort = Number(new URL(process.env.PELMAR_SERVICE_URL || 'http://127.0.0.1:3000').port || 80);

test.describe.configure({ mode: 'serial' });

let service: TestService;
let host: HostDriver;
let session: WebDriverSession;

test.beforeAll(async () => {
  service = await TestService.create(servicePort);
  await service.start('pelmar://localhost');
  host = new HostDriver();
  await host.start();
  session = await host.open();
});

test.afterAll(async () => {
  await host.end(session);
  host.stop();
  await service.dispose();
});

test('inside the host, a new owner signs up, signs in with the mailed code, lands on the home with the sidebar, and signs out', async () => {
  const email = `hote-${Date.now()}@example.fr`;
  await waitForText(session, 'Me connecter');
  expect(await frameKind(session)).toBe('entry');

  await press(session, 'Créer mon compte');
  await fill(session, 'Nom de votre entreprise', 'Couverture Petit');
  await fill(session, 'Votre prénom', 'Jules');
  await fill(session, 'Votre email', email);
  await press(session, 'Créer mon compte');
  await waitForText(session, "Si un compte existe pour cet email, un code vient d'être envoyé.");

  await fill(session, 'Code reçu par email', await service.signInCode(email));
  await press(session, 'Me connecter');
  await waitForText(session, 'Bonjour Jules');
  expect(await frameKind(session)).toBe('shell');
  await waitForText(session, 'Couverture Petit');

  await press(session, 'Me déconnecter');
  await waitForText(session, 'Recevoir mon code');
  expect(await session.execute('return localStorage.getItem("pelmar.session")')).toBeNull();
});
