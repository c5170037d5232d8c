import { z } from 'zod';
import { uuidSchema } from '../values/identifiers';
import { tradePackSchema } from '../values/missionWords';
import { instantSchema, timeZoneSchema } from '../values/schemas';

// The signed-in user as the service describes it (`GET /me`), and the answer
// of a successful sign-in or pairing.

const organizationFields = {
  name: z.string(),
  // A trade pack this program does not know yet reads as none: the screens then use the
  // general mission words instead of refusing the whole identity, and with it the program.
  tradePack: tradePackSchema.nullable().catch(null),
  timeZone: timeZoneSchema,
};

export const adminIdentitySchema = z.looseObject({
  role: z.literal('ADMIN'),
  user: z.looseObject({ id: uuidSchema, displayName: z.string(), email: z.string() }),
  organization: z.looseObject({ id: uuidSchema, ...organizationFields }),
  serverTime: instantSchema,
});

export const fieldIdentitySchema = z.looseObject({
  role: z.literal('FIELD'),
  user: z.looseObject({ id: uuidSchema, displayName: z.string() }),
  // A field worker is not told the organisation's identifier; one sent anyway is harmless.
  organization: z.looseObject({ id: uuidSchema.optional(), ...organizationFields }),
  serverTime: instantSchema,
});

export const meSchema = z.discriminatedUnion('role', [adminIdentitySchema, fieldIdentitySchema]);
export type Me = z.infer<typeof meSchema>;
export type Role = Me['role'];

export const sessionAnswerSchema = z.looseObject({ token: z.string().min(1), expiresAt: z.string() });
