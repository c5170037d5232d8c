// What invoicing needs of an owner ready to sign: a VAT number in the invoice settings and a
// client whose record is complete; and the organisation's today on the service's clock.
import type { Page } from '@playwright/test';
import type { App } from './fixtures';
import { serviceCall as call } from './owner';

export const VAT_NUMBER = 'FR25812345678';

/** The invoice settings as read, made a body that saves them with a VAT number. */
export function withVatNumber(read: Record<string, unknown>): Record<string, unknown> {
  // The reading adds what the settings screen shows; the saving takes the settings alone.
  const { counterStartOpen: _open, counterYear: _year, proposedVatNumber: _proposed, ...settings } = read;
  return { ...settings, vatNumber: VAT_NUMBER };
}

export async function addVatNumber(app: App, page: Page): Promise<void> {
  await call(app, page, 'PUT', '/invoice-settings', withVatNumber(await call(app, page, 'GET', '/invoice-settings')));
}

/** A client whose record holds all an invoice prints. */
export const COMPLETE_CLIENT = {
  name: 'Martine Lefèvre',
  addressLine1: '8 rue des Tanneurs',
  postalCode: '69002',
  city: 'Lyon',
  kind: 'PARTICULIER',
};

export async function completeClient(app: App, page: Page): Promise<{ id: string }> {
  return call(app, page, 'POST', '/clients', COMPLETE_CLIENT);
}

/** The body of a new invoice of one line of work for `clientId`, done on `today`. */
export function oneLineInvoice(clientId: string, today: string, label: string) {
  return {
    clientId,
    site: null,
    operationDate: today,
    purchaseOrder: null,
    paymentDays: 30,
    note: null,
    lines: [
      {
        catalogItemId: null,
        label,
        unit: 'HEURE',
        qtyMilli: 2000,
        unitPriceCents: 4500,
        vatCategory: 'NORMAL',
        nature: 'SERVICE',
      },
    ],
  };
}

/** The calendar date of the service's clock in the organisation's time zone (Paris). */
export async function serviceToday(app: App, page: Page): Promise<string> {
  const serverTime = new Date((await call(app, page, 'GET', '/me')).serverTime);
  return new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Paris' }).format(serverTime);
}
