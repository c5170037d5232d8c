// The team: the owner's field workers and their single-use access codes.
import { z } from 'zod';
import { nothing } from '../answers';
import type { Endpoints } from '../endpoints';
import { path } from '../paths';

export const teamMemberSchema = z.looseObject({
  id: z.string(),
  displayName: z.string(),
  role: z.enum(['ADMIN', 'FIELD']),
  status: z.enum(['ACTIVE', 'DISABLED']),
  hasActiveSession: z.boolean(),
});
export const teamSchema = z.array(teamMemberSchema);

export const accessCodeSchema = z.looseObject({ userId: z.string(), code: z.string(), expiresAt: z.string() });

export type TeamMember = z.infer<typeof teamMemberSchema>;
export type AccessCode = z.infer<typeof accessCodeSchema>;

export function teamCalls(at: Endpoints) {
  return {
    team: async (): Promise<TeamMember[]> => at.get(teamSchema, '/team'),
    addFieldUser: async (displayName: string): Promise<AccessCode> =>
      at.post(accessCodeSchema, '/team/field-users', { displayName }),
    newPairingCode: async (userId: string): Promise<AccessCode> =>
      at.post(accessCodeSchema, path`/team/${userId}/pairing-code`),
    disable: async (userId: string) => at.post(nothing, path`/team/${userId}/disable`),
  };
}
