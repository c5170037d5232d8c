// The home loading's gathering steps after the identity and the onboarding state: each
// call falls back to its default when it fails, so that a missing area never blocks home.
import type { JsonObject } from '../core';
import type { FrameReadings } from './offers';
import type { FrameApi } from './ports';
import type { HomeRecord, MicroHome, RefusedInvoices } from './screens';
import type { Identity } from './identity';

type Gathered = Omit<HomeRecord, 'name' | 'me' | 'onboarding' | 'offlineSince'> & { einvoiceConnected: boolean | null };

const record = (v: unknown): JsonObject | null => (typeof v === 'object' && v !== null && !Array.isArray(v) ? (v as JsonObject) : null);
const list = (v: unknown, key: string): unknown[] | null => {
  if (Array.isArray(v)) return v;
  const inner = record(v)?.[key];
  return Array.isArray(inner) ? inner : null;
};
const count = (v: unknown, key: string): number => {
  const n = record(v)?.[key];
  return typeof n === 'number' && Number.isFinite(n) ? n : 0;
};

async function attempt<T>(call: () => Promise<T>, fallback: T): Promise<T> {
  try {
    return await call();
  } catch {
    return fallback;
  }
}

/** The local-storage key under which the owner dismissed a budget card. */
export function budgetDismissKey(budget: JsonObject): string {
  return `pelmar.budgetCard.${String(budget.month)}.${String(budget.state)}`;
}

/**
 * The micro-enterprise part: the profile from the onboarding answer, then, when the answers
 * hold a declaration rhythm, the declaration to show and the thresholds. The current view
 * gives way to the first undeclared period when that is another one, unless it fails.
 */
export async function gatherMicro(api: FrameApi, onboarding: unknown, today: string, readings: FrameReadings): Promise<MicroHome | null> {
  const profile = readings.microProfile(onboarding);
  if (!profile) return null;
  if (!readings.declaresMicro(onboarding)) return { profile, declaration: null, thresholds: null, today };
  let declaration = record(await attempt(() => api.microDeclaration(), null));
  const firstStart = record(list(declaration, 'undeclared')?.[0])?.start;
  if (declaration && typeof firstStart === 'string' && firstStart !== record(declaration.period)?.start) {
    declaration = record(await attempt(() => api.microDeclaration(firstStart), null)) ?? declaration;
  }
  const thresholds = record(await attempt(() => api.microThresholds(), null));
  return { profile, declaration, thresholds, today };
}

/** Every step after the onboarding state, in order; `today` is the device's date. */
export async function gatherHome(
  api: FrameApi,
  storage: Pick<Storage, 'getItem'> | null,
  onboarding: unknown,
  today: string,
  readings: FrameReadings,
): Promise<Gathered> {
  // The list answer holds `toApprove` and `failed`; only waiting entries count.
  const actions = await attempt(() => api.actions(), null);
  const actionsToApprove = (list(actions, 'toApprove') ?? []).filter((a) => record(a)?.status === 'PENDING_APPROVAL').length;

  const budgetAnswer = record(await attempt(() => api.aiBudget(), null));
  let budget: JsonObject | null = null;
  if (budgetAnswer && budgetAnswer.state !== 'NORMAL') {
    let dismissed = false;
    try {
      dismissed = storage?.getItem(budgetDismissKey(budgetAnswer)) === '1';
    } catch {
      /* an unreadable storage counts as not dismissed */
    }
    if (!dismissed) budget = budgetAnswer;
  }

  const micro = await gatherMicro(api, onboarding, today, readings);

  const toMatch = count(await attempt(() => api.bankAvailable(), null), 'toMatchCount');

  const einvoice = record(await attempt(() => api.einvoiceStatus(), null));
  const toReview = count(einvoice, 'toReview');
  const einvoiceConnected = einvoice ? einvoice.state === 'ACTIF' || einvoice.state === 'A_RECONNECTER' : null;

  const newRequests = count(await attempt(() => api.requestsCount(), null), 'nouvelles');

  const invoices = list(await attempt(() => api.invoices(), null), 'invoices') ?? [];
  const refusedList = invoices.map(record).filter((inv): inv is JsonObject => {
    const label = record(inv?.einvoice)?.label;
    return !!inv && (label === 'REJETEE' || label === 'REFUSEE') && inv.state !== 'ANNULEE_PAR_AVOIR';
  });
  const refused: RefusedInvoices | null = refusedList.length
    ? {
        labels: refusedList.map((inv) => String(record(inv.einvoice)?.label)),
        firstId: typeof refusedList[0]?.id === 'string' ? refusedList[0].id : null,
        ids: refusedList.map((inv) => String(inv.id)),
      }
    : null;

  const reports = record(await attempt(() => api.einvoiceReports(), null));

  const missing = list(await attempt(() => api.remindersMissingEmail(), null), 'items') ?? [];
  const firstClientId = record(missing[0])?.clientId;
  const missingEmail = missing.length && typeof firstClientId === 'string' ? { count: missing.length, firstClientId } : null;

  const home = record(await attempt(() => api.home(), null));

  return { actionsToApprove, budget, micro, toMatch, toReview, einvoiceConnected, newRequests, refused, missingEmail, reports, home };
}

export function offlineHome(me: Identity, offlineSince: number): HomeRecord {
  return {
    name: 'accueil', me, onboarding: null, actionsToApprove: 0, budget: null, micro: null, toMatch: 0, toReview: 0,
    newRequests: 0, refused: null, missingEmail: null, reports: null, home: null, offlineSince,
  };
}
