import type { Invoice } from '../../core';
import type { FrameController, Screen } from '../../frame';
import { INVOICE_TEXTS } from './invoiceTexts';

// Issuing is held 5 seconds on the strip: cancelled in time, nothing is numbered. At the
// deadline it carries the version and the total the owner checked, so the service refuses a
// draft that changed since. The frame holds it, so leaving the screen does not drop it.

export const issueId = (invoiceId: string): string => `facture-emission-${invoiceId}`;

export function scheduleIssue(
  frame: FrameController,
  invoice: Pick<Invoice, 'id' | 'updatedAt' | 'totalTtcCents'>,
  viaPlatform: boolean,
): void {
  const api = frame.core.api;
  const id = invoice.id;
  const showing = (screen: Screen) => screen.name === 'facture-apercu' && screen.id === id;
  frame.deferred.scheduleLocal({
    id: issueId(id),
    label: viaPlatform ? INVOICE_TEXTS.issueLabelPlatform : INVOICE_TEXTS.issueLabel,
    failureContext: 'facture',
    async run() {
      let issued: Invoice | null;
      try {
        issued = await api.issueInvoice(id, { updatedAt: invoice.updatedAt, totalTtcCents: invoice.totalTtcCents });
      } catch (failure) {
        frame.showNotice(frame.core.errorMessage(failure, 'facture'));
        // Read again: a draft stays on its checking screen (read anew by the frame's refresh),
        // a document issued meanwhile shows as issued.
        const fresh = await api.invoice(id).catch(() => null);
        if (fresh && fresh.status === 'EMISE')
          frame.replace((screen) => (showing(screen) ? { name: 'facture-emise', invoice: fresh } : screen));
        return;
      }
      // From here the service has issued it: an answer this program cannot read is read again.
      const record = issued ?? (await api.invoice(id).catch(() => null));
      frame.showNotice(`Facture ${record?.number ?? ''} émise.`, 'ok');
      if (record) frame.replace((screen) => (showing(screen) ? { name: 'facture-emise', invoice: record } : screen));
    },
  });
}
