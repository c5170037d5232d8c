import { expect, test } from '@playwright/test';
import type { HostDriver, WebDriverSession } from './webdriver';
import { closeHostSuite, openHostSuite, signUpInHost } from './hostSuite';
import { frameKind, press, waitForText } from './pageScript';
import type { TestService } from '../harness/service';

test.describe.configure({ mode: 'serial' });

let service: TestService;
let host: HostDriver;
let session: WebDriverSession;

test.beforeAll(async () => {
  ({ service, host, session } = await openHostSuite());
});

test.afterAll(() => closeHostSuite({ service, host, session }));

test('inside the host, a new owner signs up, signs in with the mailed code, lands on the home with the sidebar, and signs out', async () => {
  await waitForText(session, 'Me connecter');
  expect(await frameKind(session)).toBe('entry');
  await signUpInHost({ service, host, session }, { organization: 'Couverture Petit', name: 'Jules' });
  await waitForText(session, 'Bonjour Jules');
  expect(await frameKind(session)).toBe('shell');
  await waitForText(session, 'Couverture Petit');

  await press(session, 'Me déconnecter');
  await waitForText(session, 'Recevoir mon code');
  // WebDriver has no command for the page's local storage: a script reads it.
  expect(await session.execute('return localStorage.getItem("pelmar.session")')).toBeNull();
});
