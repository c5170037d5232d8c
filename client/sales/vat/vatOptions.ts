import type { VatCategory, VatOption, VatOptions } from '../../core';

// The rate options the service offers for the organisation's territory (a core contract)
// as an editor holds them. The interface holds no rate of its own: every rate comes from
// there (or from the `vatBp` of a saved line).

export {
  VAT_CATEGORIES,
  vatCategorySchema,
  vatOptionSchema,
  vatOptionsSchema,
  type VatCategory,
  type VatOption,
  type VatOptions,
} from '../../core';

/** Where the rate options stand in an editor: still coming, arrived, or out of reach. */
export type VatState = { status: 'loading' } | { status: 'ready'; vat: VatOptions } | { status: 'failed' };

export function optionOf(vat: VatState, category: VatCategory): VatOption | undefined {
  return vat.status === 'ready' ? vat.vat.options.find((o) => o.category === category) : undefined;
}

/** The category a new line or item starts with: NORMAL when offered, else the first offered. */
export function defaultCategory(vat: VatState): VatCategory {
  if (vat.status !== 'ready' || optionOf(vat, 'NORMAL')) return 'NORMAL';
  return vat.vat.options[0]?.category ?? 'NORMAL';
}
