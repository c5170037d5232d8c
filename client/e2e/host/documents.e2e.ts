import { expect, test } from '@playwright/test';
import type { WebDriverSession } from './webdriver';
import { closeHostSuite, hostCall, openHostSuite, signUpInHost, type HostSuite } from './hostSuite';
import { clickAt, press, shownText, waitForText, xpathText } from './pageScript';
import { COMPLETE_CLIENT, oneLineInvoice, withVatNumber } from '../harness/invoicing';
import { taxAnswers } from '../harness/owner';

// The PDF page view inside the real desktop host: an invoice the stand-in printed, imported as a
// document and shown on its screen, drawn by the renderer whose worker and decoders come from
// the private origin under the host's content policy.

test.describe.configure({ mode: 'serial' });

let suite: HostSuite;

test.beforeAll(async () => {
  suite = await openHostSuite();
});

test.afterAll(() => closeHostSuite(suite));

const call = (method: string, path: string, body?: unknown) => hostCall(suite, method, path, body);

/** A company that can issue invoices: its identity, confirmed taxes with VAT and a VAT number. */
async function readyToInvoice(): Promise<void> {
  const { identity } = (await call('GET', '/company/lookup?siret=81234567800013')) as { identity: object };
  await call('PUT', '/company/identity', { ...identity, source: 'SIRENE' });
  await call('PUT', '/company/trade-pack', { tradePack: 'CHANTIER' });
  const answers = taxAnswers('YES');
  const preview = (await call('POST', '/company/tax-settings/preview', answers)) as { rates: unknown };
  await call('POST', '/company/tax-settings', { answers, rates: preview.rates });
  await call('PUT', '/company/accountant', { hasAccountant: false });
  await call('POST', '/onboarding/memory/later', {});
  await call('POST', '/onboarding/signature/later', {});
  const settings = (await call('GET', '/invoice-settings')) as Record<string, unknown>;
  await call('PUT', '/invoice-settings', withVatNumber(settings));
}

/** An invoice issued for one line, and the PDF the stand-in printed for it. */
async function printedInvoice(): Promise<Buffer> {
  const client = (await call('POST', '/clients', COMPLETE_CLIENT)) as { id: string };
  const serverTime = new Date(((await call('GET', '/me')) as { serverTime: string }).serverTime);
  const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Paris' }).format(serverTime);
  const draft = (await call('POST', '/invoices', oneLineInvoice(client.id, today, 'Pose de la rampe'))) as {
    id: string;
  };
  const read = (await call('GET', `/invoices/${draft.id}`)) as { updatedAt: string; totalTtcCents: number };
  await call('POST', `/invoices/${draft.id}/issue`, { updatedAt: read.updatedAt, totalTtcCents: read.totalTtcCents });
  return authorized(`/invoices/${draft.id}/pdf`).then(async (res) => Buffer.from(await res.arrayBuffer()));
}

async function authorized(path: string, init: RequestInit = {}): Promise<Response> {
  const token = await suite.session.execute<string>('return localStorage.getItem("pelmar.session")');
  const res = await fetch(`${suite.service.url}${path}`, {
    ...init,
    headers: { ...(init.headers as Record<string, string>), authorization: `Bearer ${token}` },
  });
  expect(res.ok, `${path}: ${res.status}`).toBe(true);
  return res;
}

type Drawn = { width: number; expected: number; inked: boolean };

/** The page's drawing surface: its width against its box's, and whether some pixel holds ink. */
const drawn = (session: WebDriverSession) =>
  session.execute<Drawn | null>(`
    const canvas = document.querySelector('.pdf-page canvas');
    if (!canvas || canvas.width === 0) return null;
    const box = canvas.parentElement.getBoundingClientRect();
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let inked = false;
    for (let i = 0; i < data.length && !inked; i += 4) inked = data[i] < 128 && data[i + 3] > 0;
    return { width: canvas.width, expected: Math.floor(Math.floor(box.width) * ratio), inked };
  `);

test('inside the host, a document screen draws the page of a PDF the service printed', async () => {
  const { session } = suite;
  await signUpInHost(suite, { organization: 'Rampes Morel', name: 'Inès' });
  await session.until(
    () => shownText(session),
    (t) => t.includes('Étape 1 sur 6') || t.includes('Bonjour Inès'),
    'the journey or the home',
  );
  await readyToInvoice();
  const pdf = await printedInvoice();
  expect(pdf.subarray(0, 5).toString('latin1')).toBe('%PDF-');
  await authorized('/documents', {
    method: 'POST',
    headers: { 'content-type': 'application/pdf', 'x-document-title': encodeURIComponent('Facture de la rampe') },
    body: new Uint8Array(pdf),
  });

  await session.refresh();
  await waitForText(session, 'Bonjour Inès');
  await press(session, 'Signer un document');
  await press(session, 'Documents signés');
  // Whatever the policy refuses from now on (a script, a worker, a decoder, an evaluation) is kept.
  await session.execute(`
    window.__refused = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__refused.push(e.violatedDirective + ' ' + e.blockedURI));
  `);
  await clickAt(session, `//*[@role='row'][contains(., ${xpathText('Facture de la rampe')})]`);
  await waitForText(session, 'Importé · 1 page');

  const surface = await session.until(
    () => drawn(session),
    (d) => d !== null && d.inked,
    'the page drawn',
  );
  expect(surface!.width).toBeGreaterThan(300);
  expect(surface!.width).toBe(surface!.expected);
  expect(await shownText(session)).not.toContain("Impossible d'afficher cette page.");

  // The renderer, its worker and its decoders came from the private origin, under the policy.
  expect(await session.execute<string[]>('return window.__refused')).toEqual([]);
  const decoder = await session.executeAsync<string>(`
    const done = arguments[arguments.length - 1];
    WebAssembly.compileStreaming(fetch(new URL('pdf-renderer/wasm/openjpeg.wasm', document.baseURI)))
      .then((m) => done(m instanceof WebAssembly.Module ? 'compiled' : 'not a module'), (e) => done(String(e)));
  `);
  expect(decoder).toBe('compiled');
});
