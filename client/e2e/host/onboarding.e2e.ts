import { expect, test } from '@playwright/test';
import type { HostDriver, WebDriverSession } from './webdriver';
import { closeHostSuite, openHostSuite, signUpInHost } from './hostSuite';
import { clickAt, fill, press, waitForText, xpathText } from './pageScript';
import type { TestService } from '../harness/service';

test.describe.configure({ mode: 'serial' });

let service: TestService;
let host: HostDriver;
let session: WebDriverSession;

test.beforeAll(async () => {
  ({ service, host, session } = await openHostSuite((s) => s.setJourney('ASKED')));
});

test.afterAll(() => closeHostSuite({ service, host, session }));

/** Picks an answer of a single choice by the texts of its question and of the answer. */
async function choose(question: string, answer: string): Promise<void> {
  const group = `//*[@role='radiogroup'][.//*[contains(concat(' ', @class, ' '), ' ui-field__label ')][normalize-space()=${xpathText(question)}]]`;
  await clickAt(session, `${group}//label[normalize-space()=${xpathText(answer)}]`);
}

test('inside the host, a new owner goes through the journey, sees the stamp, signs, and lands on the home', async () => {
  await signUpInHost({ service, host, session }, { organization: 'Atelier Martin', name: 'Jules' });

  await waitForText(session, 'Étape 1 sur 6');
  await fill(session, 'Numéro SIRET (14 chiffres)', '812 345 678 00013');
  await press(session, 'Rechercher');
  await waitForText(session, 'Atelier Martin Rénovation');
  await press(session, "C'est bien mon entreprise");

  await waitForText(session, 'Étape 2 sur 6');
  await press(session, 'Continuer');

  await waitForText(session, 'Étape 3 sur 6');
  await choose('Êtes-vous micro-entrepreneur ?', 'Non');
  await choose('Facturez-vous la TVA à vos clients ?', 'Oui');
  await press(session, 'Voir mes taux');
  await waitForText(session, 'TVA : 20 %');
  // The official source opens in the owner's browser; the window stays on the rates.
  const source = await session.execute<string>(`return document.querySelector('.setup-rate__source a').href`);
  await session.click(await session.findElement('css selector', '.setup-rate__source a'));
  expect(await host.openedOutside(1)).toEqual([source]);
  await waitForText(session, 'Je confirme ces taux');
  await press(session, 'Je confirme ces taux');

  await waitForText(session, 'Étape 4 sur 6');
  await choose('Avez-vous un expert-comptable ?', 'Oui');
  await press(session, 'Continuer');

  await waitForText(session, 'Étape 5 sur 6');
  await press(session, 'Plus tard');

  await waitForText(session, 'Étape 6 sur 6');
  await waitForText(session, 'Votre tampon, fait à partir de vos informations :');
  const stampWidth = await session.until(
    async () =>
      session.property<number>(
        await session.findElement('css selector', 'img[alt="Tampon de votre entreprise"]'),
        'naturalWidth',
      ),
    (w) => w > 100,
    'the stamp',
  );
  expect(stampWidth).toBeGreaterThan(100);
  // A stroke across the frame with the mouse, from left to right, up and down.
  const surface = await session.findElement('css selector', 'canvas[aria-label="Zone de signature"]');
  const { width, height } = await session.rect(surface);
  const at = (i: number) => ({
    type: 'pointerMove' as const,
    origin: surface,
    duration: 10,
    x: Math.round(width * (i * 0.02 - 0.4)),
    y: Math.round(height * 0.25 * Math.sin(i / 3)),
  });
  await session.pointer([
    at(0),
    { type: 'pointerDown', button: 0 },
    ...Array.from({ length: 40 }, (_, i) => at(i + 1)),
    { type: 'pointerUp', button: 0 },
  ]);
  await press(session, 'Enregistrer ma signature');
  await waitForText(session, 'Bonjour Jules', 30_000);
});
