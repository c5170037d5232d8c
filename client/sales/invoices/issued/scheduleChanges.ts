import type { CreditNoteInputBody, Invoice, PaymentInputBody } from '../../../core';
import type { FrameController, Screen } from '../../../frame';
import { CREDIT_TEXTS } from './creditNoteForm';
import { PAYMENT_TEXTS } from './paymentForm';

// A payment, a credit note and a correction are held 5 seconds on the strip: cancelled in
// time, nothing is recorded. The frame holds them, so leaving the screen does not drop them.
// A failure is told, and the document is read again and shown as it now stands.

export const paymentOperationId = (invoiceId: string): string => `facture-paiement-${invoiceId}`;
export const creditOperationId = (invoiceId: string): string => `facture-avoir-${invoiceId}`;
export const correctionOperationId = (invoiceId: string): string => `facture-correction-${invoiceId}`;

/** The screens about one invoice: its issued page, its forms, its checking screen. */
function isAbout(screen: Screen, invoiceId: string): boolean {
  switch (screen.name) {
    case 'facture-emise':
    case 'facture-paye':
    case 'facture-avoir':
    case 'facture-envoi':
      return screen.invoice.id === invoiceId;
    case 'facture-apercu':
      return screen.id === invoiceId;
    default:
      return false;
  }
}

const issuedPageOf = (screen: Screen, invoiceId: string): boolean =>
  screen.name === 'facture-emise' && screen.invoice.id === invoiceId;

/** Shows the record on the issued page of that invoice, if it is the one shown. */
function showOnIssuedPage(frame: FrameController, invoiceId: string, record: Invoice): void {
  frame.replace((screen) => (issuedPageOf(screen, invoiceId) ? { name: 'facture-emise', invoice: record } : screen));
}

async function afterFailure(frame: FrameController, invoiceId: string, failure: unknown): Promise<void> {
  frame.showNotice(frame.core.errorMessage(failure, 'facture'));
  const fresh = await frame.core.api.invoice(invoiceId).catch(() => null);
  if (!fresh) return;
  frame.replace((screen) =>
    isAbout(screen, invoiceId)
      ? fresh.status === 'BROUILLON'
        ? { name: 'facture-apercu', id: invoiceId }
        : { name: 'facture-emise', invoice: fresh }
      : screen,
  );
}

/** Runs the call at the deadline; its failure reads the document again. */
async function attempt<T>(frame: FrameController, invoiceId: string, call: () => Promise<T>): Promise<T | undefined> {
  try {
    return await call();
  } catch (failure) {
    await afterFailure(frame, invoiceId, failure);
    return undefined;
  }
}

export function schedulePayment(frame: FrameController, invoice: Pick<Invoice, 'id'>, body: PaymentInputBody): void {
  const api = frame.core.api;
  const id = invoice.id;
  frame.deferred.scheduleLocal({
    id: paymentOperationId(id),
    label: PAYMENT_TEXTS.scheduled,
    failureContext: 'facture',
    async run() {
      const answer = await attempt(frame, id, () => api.recordPayment(id, body));
      if (answer === undefined) return;
      frame.showNotice(PAYMENT_TEXTS.recorded, 'ok');
      // Recorded: an answer this program cannot read is read again.
      const record = answer ?? (await api.invoice(id).catch(() => null));
      if (record) showOnIssuedPage(frame, id, record);
    },
  });
}

export function scheduleCreditNote(
  frame: FrameController,
  invoice: Pick<Invoice, 'id'>,
  body: CreditNoteInputBody,
): void {
  const api = frame.core.api;
  const id = invoice.id;
  frame.deferred.scheduleLocal({
    id: creditOperationId(id),
    label: CREDIT_TEXTS.scheduled,
    failureContext: 'facture',
    async run() {
      const answer = await attempt(frame, id, () => api.creditNote(id, body));
      if (answer === undefined) return;
      frame.showNotice(answer?.number ? `Avoir ${answer.number} émis.` : 'Avoir émis.', 'ok');
      // The invoice's page, if shown, takes the credit note; an unreadable answer leaves the
      // invoice shown, read again with its new credit note by the frame's refresh.
      if (answer) showOnIssuedPage(frame, id, answer);
    },
  });
}

export function scheduleCorrection(frame: FrameController, invoice: Pick<Invoice, 'id'>): void {
  const api = frame.core.api;
  const id = invoice.id;
  frame.deferred.scheduleLocal({
    id: correctionOperationId(id),
    label: CREDIT_TEXTS.correctionScheduled,
    failureContext: 'facture',
    async run() {
      const copy = await attempt(frame, id, () => api.correctInvoice(id));
      if (copy === undefined) return;
      frame.showNotice(CREDIT_TEXTS.corrected, 'ok');
      if (copy && issuedPageOf(frame.getState().nav.screen, id)) frame.go({ name: 'facture-brouillon', invoice: copy });
    },
  });
}
