import { formatQuantityUnit, type Unit } from '../../core';
import type { Tone } from '../../ui';
import type { Stock } from './catalogItem';

// The stock status line of an article, on the catalog list, the item form and
// the catalog picker of the document editors.

export type StockStatus = { text: string; tone: Tone | 'neutral' };

export function stockStatus(stock: Stock, unit: Unit): StockStatus {
  switch (stock.state) {
    case 'DISPONIBLE':
      return { text: `Disponible : ${formatQuantityUnit(stock.sellableMilli, unit)}`, tone: 'ok' };
    case 'EPUISE':
      return { text: 'Épuisé', tone: 'neutral' };
    case 'A_COMMANDER': {
      const missing = stock.missingMilli ?? -stock.sellableMilli;
      return { text: `À commander : ${formatQuantityUnit(missing, unit)}`, tone: 'pending' };
    }
    case 'A_VERIFIER':
      return { text: 'Stock à vérifier', tone: 'pending' };
  }
}
