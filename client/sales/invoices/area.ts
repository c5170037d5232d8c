// The invoice screens, still to build, and the invoice openings, as the program registers them.
import { defineArea } from '../../frame';
import { invoiceOpenings } from './openings';
import './screens';

export const invoicesArea = defineArea({
  name: 'sales/invoices',
  screens: {
    factures: { section: 'factures', back: 'home' },
    'facture-brouillon': { section: 'factures', back: { name: 'factures' } },
    'facture-acompte': { section: 'factures', back: { name: 'factures' } },
    'facture-apercu': { section: 'factures', back: { name: 'factures' } },
    'facture-emise': { section: 'factures', back: { name: 'factures' } },
    'facture-avoir': { section: 'factures', back: (screen) => ({ name: 'facture-emise', invoice: screen.invoice }) },
    'facture-paye': { section: 'factures', back: (screen) => ({ name: 'facture-emise', invoice: screen.invoice }) },
    'facture-envoi': { section: 'factures', back: (screen) => ({ name: 'facture-emise', invoice: screen.invoice }) },
  },
  openings: invoiceOpenings,
});
