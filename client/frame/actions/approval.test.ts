import { describe, expect, it } from 'vitest';
import { ApiError, type Action, type SignedQuote } from '../../core';
import type { AwaitedAction } from '../deferred/awaited';
import { approve, nextSlotNotice, sendPrepared, verifierFailure, type ApprovalApi } from './approval';

const SHA = 'a'.repeat(64);
const fail = (status: number, code: string) => new ApiError({ status, code });
const actionIn = (status: Action['status'], payloadSha256 = SHA): Action => ({
  id: 'x',
  kind: 'EMAIL',
  payloadSha256,
  status,
  executeAt: null,
  outcome: null,
  createdAt: '2026-12-21T08:00:00.000Z',
  payload: { to: 'a@b.fr', subject: 'S', text: 'T' },
  linkUrl: null,
});

function scripted(script: { approve?: ApiError; read?: Action | ApiError; cancel?: ApiError; reject?: ApiError }) {
  const calls: string[] = [];
  const api: ApprovalApi = {
    approveAction: async () => {
      calls.push('approve');
      if (script.approve) throw script.approve;
      return { executeAt: '2026-12-21T08:00:08.000Z' };
    },
    action: async () => {
      calls.push('read');
      if (script.read === undefined || script.read instanceof Error) throw script.read ?? fail(0, 'RESEAU');
      return script.read;
    },
    cancelAction: async () => {
      calls.push('cancel');
      if (script.cancel) throw script.cancel;
    },
    rejectAction: async () => {
      calls.push('reject');
      if (script.reject) throw script.reject;
    },
  };
  return { api, calls };
}

describe('approve', () => {
  it.each([
    { name: 'approved', script: {}, ok: true, calls: ['approve'] },
    {
      name: 'refused with a code: not read again',
      script: { approve: fail(409, 'CONTENU_MODIFIE') },
      ok: false,
      calls: ['approve'],
    },
    {
      name: 'no answer, but the service holds it approved',
      script: { approve: fail(0, 'RESEAU'), read: actionIn('APPROVED') },
      ok: true,
      calls: ['approve', 'read'],
    },
    {
      name: 'no answer, still waiting',
      script: { approve: fail(0, 'RESEAU'), read: actionIn('PENDING_APPROVAL') },
      ok: false,
      calls: ['approve', 'read'],
    },
    {
      name: 'no answer, approved with other content',
      script: { approve: fail(0, 'RESEAU'), read: actionIn('APPROVED', 'b'.repeat(64)) },
      ok: false,
      calls: ['approve', 'read'],
    },
    {
      name: 'no answer twice',
      script: { approve: fail(0, 'RESEAU'), read: fail(0, 'RESEAU') },
      ok: false,
      calls: ['approve', 'read'],
    },
  ])('$name', async ({ script, ok, calls }) => {
    const env = scripted(script);
    expect((await approve(env.api, 'x', SHA)).ok).toBe(ok);
    expect(env.calls).toEqual(calls);
  });
});

describe('sending a prepared action', () => {
  const awaited: AwaitedAction = { kind: 'quote', quote: { id: 'q1' } as SignedQuote, form: { to: 'a@b.fr' } };
  it.each([
    { name: 'sent', script: {}, result: { sent: true }, calls: ['approve'], scheduled: true },
    {
      name: 'refused, then too late to take back',
      script: { approve: fail(409, 'PAS_ENVOYABLE'), cancel: fail(409, 'TROP_TARD') },
      result: { sent: false, tooLate: true, message: "Trop tard, c'est déjà parti." },
      calls: ['approve', 'cancel'],
      scheduled: false,
    },
    {
      name: 'mail unavailable',
      script: { approve: fail(503, 'ENVOI_INDISPONIBLE'), reject: fail(500, 'ERREUR') },
      result: {
        sent: false,
        tooLate: false,
        message: "Impossible d'envoyer pour l'instant. Réessayez dans un moment.",
      },
      calls: ['approve', 'cancel', 'reject'],
      scheduled: false,
    },
    {
      name: 'another refusal',
      script: { approve: fail(409, 'PAS_ENVOYABLE') },
      result: { sent: false, tooLate: false, message: 'Seul un devis signé peut être envoyé au client.' },
      calls: ['approve', 'cancel', 'reject'],
      scheduled: false,
    },
  ])('$name', async ({ script, result, calls, scheduled }) => {
    const env = scripted(script);
    const awaitedIds: string[] = [];
    const outcome = await sendPrepared(
      env.api,
      { awaitAction: (id) => void awaitedIds.push(id) },
      { actionId: 'x', payloadSha256: SHA, awaited },
    );
    expect(outcome).toEqual(result);
    expect(env.calls).toEqual(calls);
    expect(awaitedIds).toEqual(scheduled ? ['x'] : []);
  });
});

describe('verifier failures', () => {
  it.each([
    ['CONTENU_MODIFIE', 409, { message: 'Ce texte a changé, relisez-le.', readAgain: true, offerNextSlot: false }],
    [
      'ENVOI_INDISPONIBLE',
      503,
      { message: "Impossible pour l'instant, réessayez.", readAgain: false, offerNextSlot: false },
    ],
    ['DEJA_TRAITEE', 409, { message: 'Cette action a déjà été traitée.', readAgain: false, offerNextSlot: false }],
    ['CRENEAU_PRIS', 409, { message: "Ce créneau vient d'être pris.", readAgain: false, offerNextSlot: true }],
    [
      'RESEAU',
      0,
      {
        message: 'Impossible de joindre Pelmar. Vérifiez votre connexion internet.',
        readAgain: false,
        offerNextSlot: false,
      },
    ],
  ])('%s', (code, status, expected) => expect(verifierFailure(fail(status, code))).toEqual(expected));

  it('tells the next slot, or that none is free', () => {
    const slot = {
      date: '2027-03-01',
      debut: '09:00',
      fin: '10:00',
      startsAt: '2027-03-01T08:00:00.000Z',
      endsAt: '2027-03-01T09:00:00.000Z',
    };
    expect(nextSlotNotice({ slot })).toBe(
      'Nouveau créneau proposé : lundi 1er mars, de 9 h 00 à 10 h 00. Relisez le texte.',
    );
    expect(nextSlotNotice({ slot: null })).toBe('Plus de créneau libre dans les 4 prochains mois. Relisez le texte.');
  });
});
