// The quote and invoice settings screens, as the program registers them.
import { defineArea } from '../../frame';
import { InvoiceSettingsScreen } from './InvoiceSettingsScreen';
import { QuoteSettingsScreen } from './QuoteSettingsScreen';
import './screens';

export const settingsArea = defineArea({
  name: 'sales/settings',
  screens: {
    'reglages-devis': {
      section: 'reglages',
      back: (screen) => screen.back ?? { name: 'devis' },
      render: (screen) => <QuoteSettingsScreen back={screen.back ?? { name: 'devis' }} />,
    },
    'reglages-factures': {
      section: 'reglages',
      back: (screen) => screen.back,
      render: (screen) => <InvoiceSettingsScreen back={screen.back} />,
    },
  },
});
