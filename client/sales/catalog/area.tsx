// The catalog screens, as the program registers them.
import { defineArea } from '../../frame';
import { CatalogScreen } from './CatalogScreen';
import { HistoryScreen } from './HistoryScreen';
import { ItemFormScreen } from './ItemFormScreen';
import { StockEntryScreen } from './StockEntryScreen';
import { TakeOverScreen } from './TakeOverScreen';
import './screens';

export const catalogArea = defineArea({
  name: 'sales/catalog',
  screens: {
    catalogue: { section: 'catalogue', back: 'home', render: () => <CatalogScreen /> },
    fiche: {
      section: 'catalogue',
      back: { name: 'catalogue' },
      render: (screen) => <ItemFormScreen key={screen.item?.id ?? 'new'} item={screen.item ?? null} />,
    },
    saisie: {
      section: 'catalogue',
      back: (screen) => ({ name: 'fiche', item: screen.item }),
      render: (screen) => <StockEntryScreen item={screen.item} mode={screen.mode} />,
    },
    historique: {
      section: 'catalogue',
      back: (screen) => ({ name: 'fiche', item: screen.item }),
      render: (screen) => <HistoryScreen item={screen.item} />,
    },
    reprendre: { section: 'catalogue', back: { name: 'catalogue' }, render: () => <TakeOverScreen /> },
  },
});
