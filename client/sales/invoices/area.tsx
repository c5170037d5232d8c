// The invoice screens and the invoice openings, as the program registers them.
import { defineArea } from '../../frame';
import { DepositEditorScreen } from './DepositEditorScreen';
import { InvoiceCheckScreen } from './InvoiceCheckScreen';
import { InvoiceEditorScreen } from './InvoiceEditorScreen';
import { InvoicesScreen } from './InvoicesScreen';
import { CreditNoteScreen } from './issued/CreditNoteScreen';
import { InvoiceSendScreen } from './issued/InvoiceSendScreen';
import { IssuedInvoiceScreen } from './issued/IssuedInvoiceScreen';
import { PaymentScreen } from './issued/PaymentScreen';
import { invoiceOpenings } from './openings';
import './screens';

export const invoicesArea = defineArea({
  name: 'sales/invoices',
  screens: {
    factures: { section: 'factures', back: 'home', render: () => <InvoicesScreen /> },
    'facture-brouillon': {
      section: 'factures',
      back: { name: 'factures' },
      // One editor per draft: opening another mounts a fresh one with its own saving.
      render: (screen) => <InvoiceEditorScreen key={screen.invoice.id} invoice={screen.invoice} />,
    },
    'facture-acompte': {
      section: 'factures',
      back: { name: 'factures' },
      render: (screen) => <DepositEditorScreen key={screen.invoice.id} invoice={screen.invoice} />,
    },
    'facture-apercu': {
      section: 'factures',
      back: { name: 'factures' },
      render: (screen) => <InvoiceCheckScreen key={screen.id} id={screen.id} />,
    },
    'facture-emise': {
      section: 'factures',
      back: { name: 'factures' },
      render: (screen) => <IssuedInvoiceScreen key={screen.invoice.id} record={screen.invoice} />,
    },
    'facture-avoir': {
      section: 'factures',
      back: (screen) => ({ name: 'facture-emise', invoice: screen.invoice }),
      render: (screen) => <CreditNoteScreen key={screen.invoice.id} invoice={screen.invoice} />,
    },
    'facture-paye': {
      section: 'factures',
      back: (screen) => ({ name: 'facture-emise', invoice: screen.invoice }),
      render: (screen) => <PaymentScreen key={screen.invoice.id} invoice={screen.invoice} />,
    },
    'facture-envoi': {
      section: 'factures',
      back: (screen) => ({ name: 'facture-emise', invoice: screen.invoice }),
      render: (screen) => (
        <InvoiceSendScreen key={screen.invoice.id} invoice={screen.invoice} initial={screen.initial} />
      ),
    },
  },
  openings: invoiceOpenings,
});
