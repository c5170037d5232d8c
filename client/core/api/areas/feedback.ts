// "Faire un retour": a short message to the makers of the service, with the screen and platform.
import { appVersion } from '../../buildSettings';
import { detectPlatform } from '../../platform';
import { nothing } from '../answers';
import type { Endpoints } from '../endpoints';

export type FeedbackBody = {
  kind: string;
  message: string;
  screen: string;
  appVersion?: string;
  platform?: string;
};

const TIMEOUT = { feedback: 30_000 } as const;

export function feedbackCalls(at: Endpoints) {
  return {
    async sendFeedback(body: FeedbackBody): Promise<void> {
      const sent = { appVersion, platform: detectPlatform(), ...body };
      return at.post(nothing, '/feedback', sent, { timeoutMs: TIMEOUT.feedback });
    },
  };
}
