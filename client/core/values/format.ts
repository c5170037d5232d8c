import { unitWords, type Unit } from './units';

// French display of numbers. Groups are separated by an ordinary space
// (U+0020): the narrow spaces of `Intl` number formats break copy-paste into
// other programs and the exact texts the screens promise.

function group(whole: number): string {
  return String(whole).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

const two = (value: number): string => String(value).padStart(2, '0');

/** 123456 → "1 234,56 €"; -5 → "-0,05 €". */
export function formatAmount(cents: number): string {
  const sign = cents < 0 ? '-' : '';
  const abs = Math.abs(cents);
  return `${sign}${group(Math.floor(abs / 100))},${two(abs % 100)} €`;
}

/** 123456 → "1 235 €": rounded half away from zero to whole euros. */
export function formatAmountEuros(cents: number): string {
  const euros = Math.round(Math.abs(cents) / 100);
  const sign = cents < 0 && euros > 0 ? '-' : '';
  return `${sign}${group(euros)} €`;
}

/** The value to put back in an input field: 1200 → "12", 1205 → "12,05", none → "". */
export function formatAmountInput(cents: number | null | undefined): string {
  if (cents === null || cents === undefined) return '';
  const sign = cents < 0 ? '-' : '';
  const abs = Math.abs(cents);
  const euros = Math.floor(abs / 100);
  const rest = abs % 100;
  return rest === 0 ? `${sign}${euros}` : `${sign}${euros},${two(rest)}`;
}

function percent(bp: number, decimals: (hundredths: number) => string): string {
  const sign = bp < 0 ? '-' : '';
  const abs = Math.abs(bp);
  const hundredths = abs % 100;
  const whole = `${sign}${Math.floor(abs / 100)}`;
  return hundredths === 0 ? `${whole} %` : `${whole},${decimals(hundredths)} %`;
}

/** A VAT rate or a quote's deposit rate, in basis points: 2000 → "20 %", 550 → "5,50 %". */
export function formatRate(bp: number): string {
  return percent(bp, two);
}

/** The percentage of a deposit invoice, without trailing zero: 3000 → "30 %", 1250 → "12,5 %". */
export function formatDepositPercent(bp: number): string {
  return percent(bp, (hundredths) => two(hundredths).replace(/0$/, ''));
}

/** Thousandths: 1500 → "1,5", 2000 → "2", 1234000 → "1 234". */
export function formatQuantity(milli: number): string {
  const sign = milli < 0 ? '-' : '';
  const abs = Math.abs(milli);
  const fraction = String(abs % 1000)
    .padStart(3, '0')
    .replace(/0+$/, '');
  const whole = `${sign}${group(Math.floor(abs / 1000))}`;
  return fraction === '' ? whole : `${whole},${fraction}`;
}

/** 1500 HEURE → "1,5 heure"; the plural from two units on. */
export function formatQuantityUnit(milli: number, unit: Unit): string {
  const words = unitWords(unit);
  return `${formatQuantity(milli)} ${Math.abs(milli) >= 2000 ? words.plural : words.singular}`;
}

/** Minutes: 45 → "45 min", 120 → "2 h", 90 → "1 h 30". */
export function formatDuration(minutes: number): string {
  if (minutes < 60) return `${minutes} min`;
  const hours = Math.floor(minutes / 60);
  const rest = minutes % 60;
  return rest === 0 ? `${hours} h` : `${hours} h ${two(rest)}`;
}

/** An elapsed time in whole seconds: 245 → "4:05", 120 → "2:00". */
export function formatElapsed(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${two(whole % 60)}`;
}
