import { expect, test } from '@playwright/test';
import type { HostDriver, WebDriverSession } from './webdriver';
import { closeHostSuite, openHostSuite, signUpInHost } from './hostSuite';
import { clickAt, fill, press, shownText, waitForFieldValue, waitForText, xpathText } from './pageScript';
import type { TestService } from '../harness/service';

// The offline road of one quote inside the real desktop host: written while the
// service is away, kept in the web view's own storage across closing and reopening
// the executable, and sent when the service is back.

const LOCAL = "Enregistré sur l'appareil — sera envoyé au retour du réseau.";

test.describe.configure({ mode: 'serial' });

let service: TestService;
let host: HostDriver;
let session: WebDriverSession;

test.beforeAll(async () => {
  ({ service, host, session } = await openHostSuite());
});

test.afterAll(() => closeHostSuite({ service, host, session }));

async function call(method: string, path: string, body?: unknown): Promise<unknown> {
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

async function openRow(text: string): Promise<void> {
  await clickAt(session, `//*[@role='row'][contains(., ${xpathText(text)})]`);
}

test('inside the host, a quote written offline survives closing the program and is sent when the service returns', async () => {
  await signUpInHost({ service, host, session }, { organization: 'Vitrerie Noël', name: 'Maël' });
  await session.until(
    () => shownText(session),
    (t) => t.includes('Étape 1 sur 6') || t.includes('Bonjour Maël'),
    'the journey or the home',
  );
  // The company setup answered later, as the journey allows, straight to the home.
  const { identity } = (await call('GET', '/company/lookup?siret=81234567800013')) as { identity: object };
  await call('PUT', '/company/identity', { ...identity, source: 'SIRENE' });
  await call('PUT', '/company/trade-pack', { tradePack: 'CHANTIER' });
  await call('POST', '/onboarding/taxes/later', {});
  await call('PUT', '/company/accountant', { hasAccountant: false });
  await call('POST', '/onboarding/memory/later', {});
  await call('POST', '/onboarding/signature/later', {});
  await session.refresh();
  await waitForText(session, 'Bonjour Maël');

  await press(session, 'Nouveau devis');
  await waitForText(session, 'Ce que vous proposez');
  await service.stop();
  await press(session, '+ Ligne libre');
  await fill(session, 'Désignation', 'Remplacement de vitrage');
  await fill(session, 'Quantité', '2');
  await fill(session, 'Prix HT (€)', '180');
  await waitForText(session, LOCAL);

  // The program is closed and started again while the service is still away.
  await host.closeAndEnd(session);
  session = await host.open();
  await waitForText(session, 'Hors connexion — dernières infos du');
  await press(session, 'Mes devis');
  await waitForText(session, 'Brouillon sur cet appareil');
  await openRow('Brouillon sur cet appareil');
  await waitForText(session, LOCAL);
  // The list row shows the same status text, so wait for the editor's own fields.
  await waitForFieldValue(session, 'Remplacement de vitrage');

  await service.start('pelmar://localhost');
  await fill(session, 'Désignation', 'Remplacement de double vitrage');
  await waitForText(session, 'Brouillon enregistré.', 30_000);
  const { quotes } = (await call('GET', '/quotes')) as { quotes: { totalTtcCents: number }[] };
  expect(quotes).toHaveLength(1);
  // 2 × 180 €; the rates are still to confirm, so no VAT is counted yet.
  expect(quotes[0]!.totalTtcCents).toBe(36_000);
});

test('closing the program right after a keystroke keeps what was typed', async () => {
  await press(session, 'Retour à mes devis');
  await openRow('Brouillon');
  await waitForFieldValue(session, 'Remplacement de double vitrage');
  await waitForText(session, 'Brouillon enregistré.');

  // Well within the editor's quiet time before it saves by itself: only the close writes it.
  const typed = 'Remplacement de vitrage feuilleté';
  const keystroke = Date.now();
  await fill(session, 'Désignation', typed);
  test.info().annotations.push({ type: 'close sent after the keystroke', description: `${Date.now() - keystroke} ms` });
  await host.closeAndEnd(session);

  session = await host.open();
  await press(session, 'Mes devis');
  await openRow('Brouillon');
  await waitForFieldValue(session, typed);
  // The service holds it too, once the device has sent it.
  await waitForText(session, 'Brouillon enregistré.', 30_000);
  const { quotes } = (await call('GET', '/quotes')) as { quotes: { id: string }[] };
  const quote = (await call('GET', `/quotes/${quotes[0]!.id}`)) as { lines: { label: string }[] };
  expect(quote.lines.map((l) => l.label)).toEqual([typed]);
});
