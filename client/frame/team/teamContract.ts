import { z } from 'zod';

// The team answers as the screen reads them; anything else counts as a broken answer.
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
