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

/**
 * Holds one change of an invoice on the strip. At the deadline the call runs; its failure is
 * told and the document read again; its answer (null when unreadable) goes to `done`.
 */
function scheduleOn<T>(
  frame: FrameController,
  invoiceId: string,
  operation: { id: string; label: string; call: () => Promise<T>; done: (answer: T) => Promise<void> | void },
): void {
  frame.deferred.scheduleLocal({
    id: operation.id,
    label: operation.label,
    failureContext: 'facture',
    async run() {
      let answer: T;
      try {
        answer = await operation.call();
      } catch (failure) {
        return afterFailure(frame, invoiceId, failure);
      }
      await operation.done(answer);
    },
  });
}

export function schedulePayment(frame: FrameController, invoice: Pick<Invoice, 'id'>, body: PaymentInputBody): void {
  const api = frame.core.api;
  const id = invoice.id;
  scheduleOn(frame, id, {
    id: paymentOperationId(id),
    label: PAYMENT_TEXTS.scheduled,
    call: () => api.recordPayment(id, body),
    async done(answer) {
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
  const id = invoice.id;
  scheduleOn(frame, id, {
    id: creditOperationId(id),
    label: CREDIT_TEXTS.scheduled,
    call: () => frame.core.api.creditNote(id, body),
    done(answer) {
      frame.showNotice(answer?.number ? `Avoir ${answer.number} émis.` : 'Avoir émis.', 'ok');
      // The invoice's page, if shown, takes the credit note; an unreadable answer leaves the
      // invoice shown, read again with its new credit note by the frame's refresh.
      if (answer) showOnIssuedPage(frame, id, answer);
    },
  });
}

export function scheduleCorrection(frame: FrameController, invoice: Pick<Invoice, 'id'>): void {
  const id = invoice.id;
  scheduleOn(frame, id, {
    id: correctionOperationId(id),
    label: CREDIT_TEXTS.correctionScheduled,
    call: () => frame.core.api.correctInvoice(id),
    done(copy) {
      frame.showNotice(CREDIT_TEXTS.corrected, 'ok');
      if (copy && issuedPageOf(frame.getState().nav.screen, id)) frame.go({ name: 'facture-brouillon', invoice: copy });
    },
  });
}
