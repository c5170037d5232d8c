import type { Identity } from '../identity';

// Identities for the pure tests of the frame.
export const owner: Identity = {
  role: 'ADMIN',
  user: { id: '6f1c2a40-1111-4a4a-8a8a-000000000001', displayName: 'Léa', email: 'lea@example.fr' },
  organization: {
    id: '6f1c2a40-2222-4a4a-8a8a-000000000002',
    name: 'Atelier',
    tradePack: null,
    timeZone: 'Europe/Paris',
  },
  serverTime: '2026-01-05T08:00:00.000Z',
};

export const worker: Identity = {
  role: 'FIELD',
  user: { id: '6f1c2a40-3333-4a4a-8a8a-000000000003', displayName: 'Paul' },
  organization: { name: 'Atelier', tradePack: null, timeZone: 'Europe/Paris' },
  serverTime: '2026-01-05T08:00:00.000Z',
};
