// The approval protocol shared by `verifier` and every sending screen: approve an
// action with the digest of what the owner saw, then hand it to the frame's
// cancel strip. A sending screen that fails after preparing takes the action back.
import { errorMessage, isApiError, type ApiClient, type ErrorContext, type ReplyDraft } from '../../core';
import type { AwaitedAction } from '../deferred/awaited';
import type { DeferredOperations } from '../deferred/DeferredOperations';
import { TOO_LATE } from '../deferred/texts';
import { slotText } from './slotText';

export type ApprovalApi = Pick<ApiClient, 'approveAction' | 'action' | 'cancelAction' | 'rejectAction'>;

export type Approval = { ok: true } | { ok: false; error: unknown };

const APPROVED_STATES = new Set(['APPROVED', 'EXECUTING', 'DONE']);

/**
 * Approves the action. A failure without an answer (status 0) leaves the outcome
 * unknown: the action is read again, and counts as approved when the service holds
 * it approved with that same content.
 */
export async function approve(api: ApprovalApi, actionId: string, payloadSha256: string): Promise<Approval> {
  try {
    await api.approveAction(actionId, payloadSha256);
    return { ok: true };
  } catch (error) {
    if (!isApiError(error) || error.status !== 0) return { ok: false, error };
    try {
      const action = await api.action(actionId);
      if (APPROVED_STATES.has(action.status) && action.payloadSha256 === payloadSha256) return { ok: true };
    } catch {
      /* still unknown: reported as the failure it was */
    }
    return { ok: false, error };
  }
}

export const SEND_UNAVAILABLE = "Impossible d'envoyer pour l'instant. Réessayez dans un moment.";

export type SendResult = { sent: true } | { sent: false; message: string; tooLate: boolean };

export type SendPrepared = {
  actionId: string;
  payloadSha256: string;
  /** What the strip awaits: the object and the form it was sent from. */
  awaited: AwaitedAction;
  label?: string;
  /** The screen's own sentence for a failure; `errorMessage` in `context` otherwise. */
  failureText?: (error: unknown) => string;
  context?: ErrorContext;
};

/**
 * One call for a sending screen that prepared an action: approve it and show it on
 * the strip; if the approval fails, cancel it (too late: it already left) and reject
 * it, then tell why.
 */
export async function sendPrepared(
  api: ApprovalApi,
  deferred: Pick<DeferredOperations, 'awaitAction'>,
  send: SendPrepared,
): Promise<SendResult> {
  const approval = await approve(api, send.actionId, send.payloadSha256);
  if (approval.ok) {
    deferred.awaitAction(send.actionId, send.awaited, send.label);
    return { sent: true };
  }
  return takeBack(
    api,
    send.actionId,
    approval.error,
    send.failureText ?? ((e) => errorMessage(e, send.context ?? 'general')),
  );
}

async function takeBack(
  api: ApprovalApi,
  actionId: string,
  failure: unknown,
  failureText: (error: unknown) => string,
): Promise<SendResult> {
  try {
    await api.cancelAction(actionId);
  } catch (error) {
    if (isApiError(error) && error.code === 'TROP_TARD') return { sent: false, message: TOO_LATE, tooLate: true };
  }
  await api.rejectAction(actionId).catch(() => undefined);
  const unavailable = isApiError(failure) && failure.code === 'ENVOI_INDISPONIBLE';
  return { sent: false, message: unavailable ? SEND_UNAVAILABLE : failureText(failure), tooLate: false };
}

/** What `verifier` says when an approval fails, and what it does next. */
export function verifierFailure(error: unknown): { message: string; readAgain: boolean; offerNextSlot: boolean } {
  const code = isApiError(error) ? error.code : '';
  if (code === 'CONTENU_MODIFIE')
    return { message: 'Ce texte a changé, relisez-le.', readAgain: true, offerNextSlot: false };
  if (code === 'ENVOI_INDISPONIBLE')
    return { message: "Impossible pour l'instant, réessayez.", readAgain: false, offerNextSlot: false };
  if (code === 'DEJA_TRAITEE')
    return { message: 'Cette action a déjà été traitée.', readAgain: false, offerNextSlot: false };
  if (code === 'CRENEAU_PRIS')
    return { message: "Ce créneau vient d'être pris.", readAgain: false, offerNextSlot: true };
  return { message: errorMessage(error), readAgain: false, offerNextSlot: false };
}

/** The notice over the reply opened with the next free slot. */
export function nextSlotNotice(draft: Pick<ReplyDraft, 'slot'>): string {
  return draft.slot
    ? `Nouveau créneau proposé : ${slotText(draft.slot)}. Relisez le texte.`
    : 'Plus de créneau libre dans les 4 prochains mois. Relisez le texte.';
}
