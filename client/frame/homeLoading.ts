// The home loading's gathering steps after the identity and the onboarding state: each
// call falls back to its default when it fails, so that a missing area never blocks home.
import type { AiBudget, OnboardingState } from '../core';
import type { FrameReadings } from './offers';
import type { FrameApi } from './ports';
import type { HomeRecord, MicroHome, RefusedInvoices } from './screens';
import type { Identity } from './identity';

type Gathered = Omit<HomeRecord, 'name' | 'me' | 'onboarding' | 'offlineSince'> & { einvoiceConnected: boolean | null };

/** What the gathering reads of the onboarding state: the confirmed taxes. */
type Onboarding = Pick<OnboardingState, 'taxes'> | null;

async function attempt<T>(call: () => Promise<T>, fallback: T): Promise<T> {
  try {
    return await call();
  } catch {
    return fallback;
  }
}

/** The local-storage key under which the owner dismissed a budget card. */
export function budgetDismissKey(budget: Pick<AiBudget, 'month' | 'state'>): string {
  return `pelmar.budgetCard.${budget.month}.${budget.state}`;
}

/**
 * The micro-enterprise part: the profile from the onboarding answer, the thresholds and, when
 * the answers hold a declaration rhythm, the declaration to show. The current view
 * gives way to the first undeclared period when that is another one, unless it fails.
 */
export async function gatherMicro(
  api: FrameApi,
  onboarding: Onboarding,
  today: string,
  readings: FrameReadings,
): Promise<MicroHome | null> {
  const profile = readings.microProfile(onboarding);
  if (!profile) return null;
  // The thresholds are read for every micro-enterprise: the urgent VAT point must not wait for
  // the URSSAF rhythm, which only the declaration needs. Neither waits for the other.
  const declares = readings.declaresMicro(onboarding);
  const [first, thresholds] = await Promise.all([
    declares ? attempt(() => api.microDeclaration(), null) : Promise.resolve(null),
    attempt(() => api.microThresholds(), null),
  ]);
  let declaration = first;
  const firstStart = declaration?.undeclared[0]?.start;
  if (declaration && firstStart !== undefined && firstStart !== declaration.period.start) {
    declaration = (await attempt(() => api.microDeclaration(firstStart), null)) ?? declaration;
  }
  return { profile, declaration, thresholds, today };
}

/**
 * Every step after the onboarding state; `today` is the device's date. The reads are
 * independent of one another, so they go out at once: the home waits for the slowest, not
 * for their sum.
 */
export async function gatherHome(
  api: FrameApi,
  storage: Pick<Storage, 'getItem'> | null,
  onboarding: Onboarding,
  today: string,
  readings: FrameReadings,
): Promise<Gathered> {
  const [actions, budgetAnswer, micro, bank, einvoice, requests, invoiceList, reports, missingList, home] =
    await Promise.all([
      attempt(() => api.actions(), null),
      attempt(() => api.aiBudget(), null),
      gatherMicro(api, onboarding, today, readings),
      attempt(() => api.bankAvailable(), null),
      attempt(() => api.einvoiceStatus(), null),
      attempt(() => api.requestsCount(), null),
      attempt(() => api.invoices(), null),
      attempt(() => api.einvoiceReports(), null),
      attempt(() => api.remindersMissingEmail(), null),
      attempt(() => api.home(), null),
    ]);

  // The list answer holds `toApprove` and `failed`; only waiting entries count.
  const actionsToApprove = (actions?.toApprove ?? []).filter((a) => a.status === 'PENDING_APPROVAL').length;

  let budget: AiBudget | null = null;
  if (budgetAnswer && budgetAnswer.state !== 'NORMAL') {
    let dismissed = false;
    try {
      dismissed = storage?.getItem(budgetDismissKey(budgetAnswer)) === '1';
    } catch {
      /* an unreadable storage counts as not dismissed */
    }
    if (!dismissed) budget = budgetAnswer;
  }

  const toMatch = bank?.toMatchCount ?? 0;
  const toReview = einvoice?.toReview ?? 0;
  const einvoiceConnected = einvoice ? einvoice.state === 'ACTIF' || einvoice.state === 'A_RECONNECTER' : null;
  const newRequests = requests?.nouvelles ?? 0;

  const invoices = invoiceList ?? [];
  const refusedList = invoices.flatMap((inv) => {
    const label = inv.einvoice?.label;
    return (label === 'REJETEE' || label === 'REFUSEE') && inv.state !== 'ANNULEE_PAR_AVOIR'
      ? [{ id: inv.id, label }]
      : [];
  });
  const refused: RefusedInvoices | null = refusedList.length
    ? {
        labels: refusedList.map((inv) => inv.label),
        firstId: refusedList[0]?.id ?? null,
        ids: refusedList.map((inv) => inv.id),
      }
    : null;

  const missing = missingList ?? [];
  const firstClientId = missing[0]?.clientId;
  const missingEmail = firstClientId !== undefined ? { count: missing.length, firstClientId } : null;

  return {
    actionsToApprove,
    budget,
    micro,
    toMatch,
    toReview,
    einvoiceConnected,
    newRequests,
    refused,
    missingEmail,
    reports,
    home,
  };
}

export function offlineHome(me: Identity, offlineSince: number): HomeRecord {
  return {
    name: 'accueil',
    me,
    onboarding: null,
    actionsToApprove: 0,
    budget: null,
    micro: null,
    toMatch: 0,
    toReview: 0,
    newRequests: 0,
    refused: null,
    missingEmail: null,
    reports: null,
    home: null,
    offlineSince,
  };
}
