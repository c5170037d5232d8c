// Sign-up, sign-in, pairing and the session they open, and the identity of the signed-in user.
import { nothing } from '../answers';
import type { Endpoints } from '../endpoints';
import { meSchema, sessionAnswerSchema, type Me } from '../identity';
import type { JsonOptions } from '../transport';

export type SignUpBody = { organizationName: string; displayName: string; email: string };

const TIMEOUT = { logout: 10_000, me: 20_000 } as const;

// The sign-in routes never carry the session, whatever is stored (see `withoutSession`).
const SIGN_IN: JsonOptions = { withoutSession: true };

export function accountCalls(at: Endpoints) {
  const { wire } = at;
  const startSession = (answer: { token: string }): void => wire.storeToken(answer.token);
  return {
    hasSession: (): boolean => wire.token() !== null,
    clockOffset: (): number | null => wire.clockOffset(),
    onUnauthorized: (listener: () => void): (() => void) => wire.onUnauthorized(listener),
    onReachable: (listener: () => void): (() => void) => wire.onReachable(listener),

    /** Signs out on the service if it can be reached; the token goes in every case. */
    async logout(): Promise<void> {
      try {
        await at.post(nothing, '/auth/logout', {}, { timeoutMs: TIMEOUT.logout, endsSession: false });
      } catch {
        // Signing out must work offline too: the device forgets the session anyway.
      } finally {
        wire.clearToken();
      }
    },

    signup: async (body: SignUpBody) => at.post(nothing, '/auth/signup', body, SIGN_IN),
    requestCode: async (email: string) => at.post(nothing, '/auth/login/request', { email }, SIGN_IN),
    async verifyCode(email: string, code: string): Promise<void> {
      startSession(await at.post(sessionAnswerSchema, '/auth/login/verify', { email, code }, SIGN_IN));
    },
    async pair(code: string): Promise<void> {
      startSession(await at.post(sessionAnswerSchema, '/auth/pair', { code }, SIGN_IN));
    },
    me: async (): Promise<Me> => at.get(meSchema, '/me', { timeoutMs: TIMEOUT.me }),
  };
}
