import { serviceBaseUrl } from '../buildSettings';
import { Endpoints } from './endpoints';
import { ServiceTransport, type TokenStorage } from './transport';
import { accountCalls } from './areas/accounts';
import { actionCalls } from './areas/actions';
import { analysisCalls } from './areas/analysis';
import { bankCalls } from './areas/bank';
import { budgetCalls } from './areas/budget';
import { catalogCalls } from './areas/catalog';
import { clientCalls } from './areas/clients';
import { companyCalls } from './areas/company';
import { dictationCalls } from './areas/dictation';
import { documentCalls } from './areas/documents';
import { einvoiceCalls } from './areas/einvoice';
import { expenseCalls } from './areas/expenses';
import { feedbackCalls } from './areas/feedback';
import { fieldReportCalls } from './areas/fieldReports';
import { folderCalls } from './areas/folders';
import { homeCalls } from './areas/home';
import { invoiceCalls } from './areas/invoices';
import { microCalls } from './areas/micro';
import { missionCalls } from './areas/missions';
import { planningCalls } from './areas/planning';
import { quoteCalls } from './areas/quotes';
import { requestCalls } from './areas/requests';
import { searchCalls } from './areas/search';
import { settingsCalls } from './areas/settings';
import { taxCalls } from './areas/taxes';
import { teamCalls } from './areas/team';

// The one object whose methods map one-to-one to the service's endpoints, put together
// from the area modules on one shared transport. Paths, HTTP methods, request kinds,
// headers and time-outs are fixed in each area; every answer is read by its contract.

export type ApiClientSettings = {
  baseUrl?: string;
  storage?: TokenStorage;
  /** Only for tests and other hosts: the fetch to use instead of the web view's. */
  fetch?: typeof fetch;
};

/** Every area's calls, by area, on one transport. */
export const SERVICE_AREAS = {
  accounts: accountCalls,
  feedback: feedbackCalls,
  search: searchCalls,
  team: teamCalls,
  home: homeCalls,
  actions: actionCalls,
  budget: budgetCalls,
  company: companyCalls,
  taxes: taxCalls,
  clients: clientCalls,
  catalog: catalogCalls,
  quotes: quoteCalls,
  invoices: invoiceCalls,
  settings: settingsCalls,
  dictation: dictationCalls,
  micro: microCalls,
  bank: bankCalls,
  expenses: expenseCalls,
  analysis: analysisCalls,
  einvoice: einvoiceCalls,
  missions: missionCalls,
  planning: planningCalls,
  fieldReports: fieldReportCalls,
  requests: requestCalls,
  folders: folderCalls,
  documents: documentCalls,
} as const;

// Reading `localStorage` itself can throw where storage is disabled; the client
// then works without a stored session rather than failing to start.
function webViewStorage(): TokenStorage {
  try {
    if (globalThis.localStorage) return globalThis.localStorage;
  } catch {
    // fall through to an in-memory session
  }
  const items = new Map<string, string>();
  return {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
  };
}

function serviceCalls(settings: ApiClientSettings = {}) {
  const at = new Endpoints(
    new ServiceTransport({
      baseUrl: settings.baseUrl ?? serviceBaseUrl,
      storage: settings.storage ?? webViewStorage(),
      ...(settings.fetch ? { fetch: settings.fetch } : {}),
    }),
  );
  const areas = SERVICE_AREAS;
  return {
    ...areas.accounts(at),
    ...areas.feedback(at),
    ...areas.search(at),
    ...areas.team(at),
    ...areas.home(at),
    ...areas.actions(at),
    ...areas.budget(at),
    ...areas.company(at),
    ...areas.taxes(at),
    ...areas.clients(at),
    ...areas.catalog(at),
    ...areas.quotes(at),
    ...areas.invoices(at),
    ...areas.settings(at),
    ...areas.dictation(at),
    ...areas.micro(at),
    ...areas.bank(at),
    ...areas.expenses(at),
    ...areas.analysis(at),
    ...areas.einvoice(at),
    ...areas.missions(at),
    ...areas.planning(at),
    ...areas.fieldReports(at),
    ...areas.requests(at),
    ...areas.folders(at),
    ...areas.documents(at),
  };
}

type ServiceCalls = ReturnType<typeof serviceCalls>;

/** A class whose instances carry the calls `make` builds as their own methods. */
function withCalls<A extends unknown[], T extends object>(make: (...args: A) => T) {
  return class {
    constructor(...args: A) {
      Object.assign(this, make(...args));
    }
  } as new (...args: A) => T;
}

export class ApiClient extends withCalls<[settings?: ApiClientSettings], ServiceCalls>(serviceCalls) {}
