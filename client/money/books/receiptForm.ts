// The receipt form's rules: its rate options, its checks in their order, and the input it sends.
import { formatDepositPercent, isCalendarDate, parseAmount, type PaymentMethod, type ReceiptInput } from '../../core';
import type { MicroProfile } from '../../frame';

export type ReceiptForm = {
  date: string;
  amount: string;
  method: PaymentMethod;
  /** '' until chosen (a mixed activity only). */
  nature: '' | 'BIEN' | 'SERVICE';
  /** The chosen rate in basis points as text, '' for none. */
  rate: string;
  client: string;
  reference: string;
};

export type RateOption = { value: string; label: string };

/** One option per rate ("20 %", "5,5 %"), after a first "Choisir" when there is more than one. */
export function rateOptions(vatRates: readonly number[]): RateOption[] {
  const options = vatRates.map((bp) => ({ value: String(bp), label: formatDepositPercent(bp) }));
  return options.length > 1 ? [{ value: '', label: 'Choisir' }, ...options] : options;
}

/** The profile's default nature: goods for a business that only sells goods. */
export const defaultNature = (profile: Pick<MicroProfile, 'sellsGoods' | 'mixed'>): 'BIEN' | 'SERVICE' =>
  profile.sellsGoods && !profile.mixed ? 'BIEN' : 'SERVICE';

export function emptyReceiptForm(profile: MicroProfile, today: string): ReceiptForm {
  return {
    date: today,
    amount: '',
    method: 'ESPECES',
    nature: profile.mixed ? '' : defaultNature(profile),
    rate: profile.vatRates.length === 1 ? String(profile.vatRates[0]) : '',
    client: '',
    reference: '',
  };
}

const TOO_LONG = 'Texte trop long.';

/** The first refusal of the form, in the form's order, or the input to send. */
export function checkReceipt(
  form: ReceiptForm,
  today: string,
  profile: Pick<MicroProfile, 'vatRates'>,
): { ok: true; input: ReceiptInput } | { ok: false; message: string } {
  if (!isCalendarDate(form.date)) return { ok: false, message: 'Indiquez la date de la recette.' };
  if (form.date > today) return { ok: false, message: 'La date ne peut pas être dans le futur.' };
  const cents = parseAmount(form.amount);
  if (cents === null || cents <= 0)
    return { ok: false, message: 'Écrivez le montant reçu en euros, par exemple 120 ou 89,90.' };
  if (form.nature === '') return { ok: false, message: "Dites s'il s'agit d'une vente ou d'une prestation." };
  const client = form.client.trim();
  const reference = form.reference.trim();
  if (client.length > 120 || reference.length > 60) return { ok: false, message: TOO_LONG };
  const rates = profile.vatRates.length > 0;
  if (rates && form.rate === '') return { ok: false, message: 'Choisissez le taux de TVA de cette recette.' };
  return {
    ok: true,
    input: {
      kind: 'RECETTE',
      receivedOn: form.date,
      amountCents: cents,
      method: form.method,
      nature: form.nature,
      clientLabel: client === '' ? null : client,
      invoiceId: null,
      reference: reference === '' ? null : reference,
      vatBp: rates ? Number(form.rate) : null,
    },
  };
}
