// Opening an invoice and "Nouvelle facture": what every screen finds on `frame.open` for
// invoices. Each takes a navigation token and moves only if the user has not gone elsewhere.
import type { FrameController, Screen } from '../../frame';
import { organizationToday } from './organizationToday';

declare module '../../frame' {
  interface Openings {
    /** The editor of a draft (a deposit has its own), else the issued invoice. */
    openInvoice(invoiceId: string, returnScreen?: Screen): Promise<void>;
    /** A new draft in the editor; the sentence of its failure, for the screen that asked, or null. */
    newInvoice(): Promise<string | null>;
  }
}

export function invoiceOpenings(frame: FrameController) {
  const api = frame.core.api;
  const fail = (error: unknown) => frame.showNotice(frame.core.errorMessage(error, 'facture'));

  async function openInvoice(invoiceId: string, returnScreen?: Screen): Promise<void> {
    const token = frame.token();
    try {
      const invoice = await api.invoice(invoiceId);
      const options = returnScreen ? { returnScreen } : undefined;
      if (invoice.status === 'BROUILLON') {
        token.go({ name: invoice.kind === 'ACOMPTE' ? 'facture-acompte' : 'facture-brouillon', invoice }, options);
      } else {
        token.go({ name: 'facture-emise', invoice }, options);
      }
    } catch (error) {
      fail(error);
    }
  }

  async function newInvoice(): Promise<string | null> {
    const token = frame.token();
    try {
      const settings = await api.invoiceSettings();
      const invoice = await api.createInvoice({
        clientId: null,
        site: null,
        operationDate: organizationToday(frame),
        purchaseOrder: null,
        paymentDays: settings.paymentDays,
        note: null,
        lines: [],
      });
      token.go({ name: 'facture-brouillon', invoice });
      return null;
    } catch (error) {
      return token.stale() ? null : frame.core.errorMessage(error, 'facture');
    }
  }

  return { openInvoice, newInvoice };
}
