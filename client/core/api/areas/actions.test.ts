import { describe, expect, it } from 'vitest';
import { actionListSchema } from './actions';

const action = (id: string, fields: Record<string, unknown> = {}) => ({
  id,
  kind: 'EMAIL',
  payloadSha256: 'a'.repeat(64),
  status: 'PENDING_APPROVAL',
  executeAt: null,
  outcome: null,
  createdAt: '2026-04-20T08:00:00.000Z',
  payload: { to: 'durand@exemple.fr', subject: 'Votre devis', text: 'Bonjour' },
  linkUrl: null,
  ...fields,
});

// The service may send what this program does not know yet: one such action must not
// hide the others. It is left out on its own, and an unknown reason of failure reads as
// the general one.
describe('the list of actions as read', () => {
  it.each<[string, Record<string, unknown>]>([
    ['an unknown kind', { kind: 'SMS' }],
    ['an unknown status', { status: 'PLANIFIEE' }],
    ['a payload without recipient', { payload: { subject: 'Objet', text: 'Texte' } }],
    ['a digest of the wrong form', { payloadSha256: 'xyz' }],
  ])('leaves out alone an action with %s', (_label, fields) => {
    const list = actionListSchema.parse({
      toApprove: [action('a1'), action('odd', fields), action('a2', { kind: 'QUOTE_EMAIL' })],
      failed: [
        action('odd-failed', { ...fields, status: fields.status ?? 'FAILED' }),
        action('f1', { status: 'FAILED' }),
      ],
    });
    expect(list.toApprove.map((a) => a.id)).toEqual(['a1', 'a2']);
    expect(list.failed.map((a) => a.id)).toEqual(['f1']);
  });

  it.each([
    ['REFUSE', 'REFUSE'],
    ['INCERTAIN', 'INCERTAIN'],
    [null, null],
    ['REBOND', null],
  ])('a failure outcome %j reads as %j', (outcome, read) => {
    const list = actionListSchema.parse({ toApprove: [], failed: [action('f1', { status: 'FAILED', outcome })] });
    expect(list.failed[0]?.outcome).toBe(read);
  });

  it('still refuses an answer that is not a list of actions', () => {
    expect(actionListSchema.safeParse({ toApprove: 'none', failed: [] }).success).toBe(false);
    expect(actionListSchema.safeParse({ failed: [] }).success).toBe(false);
  });
});
