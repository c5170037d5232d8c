import { describe, expect, it } from 'vitest';
import { companyCases } from './testing/companyCases';
import {
  isCorsicanPostalCode,
  legalFormLabel,
  territoryOfPostalCode,
  tradePackOfNaf,
  type NafNomenclature,
} from './companyRules';

describe('company rules shared with the service', () => {
  it.each(companyCases<{ postalCode: string; territory: string | null; corsica: boolean }>('company_territories'))(
    'postal code $postalCode',
    ({ postalCode, territory, corsica }) => {
      expect(territoryOfPostalCode(postalCode)).toBe(territory);
      expect(isCorsicanPostalCode(postalCode)).toBe(corsica);
    },
  );

  it.each(
    companyCases<{ nafCode: string; nomenclature: NafNomenclature; tradePack: string | null }>('company_trade_packs'),
  )('activity $nafCode under $nomenclature', ({ nafCode, nomenclature, tradePack }) => {
    expect(tradePackOfNaf(nafCode, nomenclature)).toBe(tradePack);
  });

  it('reads a legal form outside the table as "Autre forme"', () => {
    expect(legalFormLabel('5720')).toBe('SASU');
    expect(legalFormLabel('5485')).toBe('Autre forme');
  });
});
