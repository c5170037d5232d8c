// What invoicing needs of an owner ready to sign: a VAT number in the invoice settings and a
// client whose record is complete; and the organisation's today on the service's clock.
import type { Page } from '@playwright/test';
import type { App } from './fixtures';
import { serviceCall as call } from './owner';

export const VAT_NUMBER = 'FR25812345678';

export async function addVatNumber(app: App, page: Page): Promise<void> {
  // The reading adds what the settings screen shows; the saving takes the settings alone.
  const {
    counterStartOpen: _open,
    counterYear: _year,
    proposedVatNumber: _proposed,
    ...settings
  } = await call(app, page, 'GET', '/invoice-settings');
  await call(app, page, 'PUT', '/invoice-settings', { ...settings, vatNumber: VAT_NUMBER });
}

export async function completeClient(app: App, page: Page): Promise<{ id: string }> {
  return call(app, page, 'POST', '/clients', {
    name: 'Martine Lefèvre',
    addressLine1: '8 rue des Tanneurs',
    postalCode: '69002',
    city: 'Lyon',
    kind: 'PARTICULIER',
  });
}

/** The calendar date of the service's clock in the organisation's time zone (Paris). */
export async function serviceToday(app: App, page: Page): Promise<string> {
  const serverTime = new Date((await call(app, page, 'GET', '/me')).serverTime);
  return new Intl.DateTimeFormat('en-CA', { timeZone: 'Europe/Paris' }).format(serverTime);
}
