import type { FrameController } from '../../../frame/FrameController';
import { acceptanceSchema, signedQuoteSchema, SIGNED_TEXTS, type SignedQuote } from './signedQuote';

// The client's acceptance is held 5 seconds on the strip before it is recorded:
// cancelling it in time records nothing. The frame holds it, so leaving the
// screen does not drop it.

export const acceptanceId = (quoteId: string): string => `devis-accord-${quoteId}`;

export function scheduleAcceptance(frame: FrameController, quote: SignedQuote): void {
  const api = frame.core.api;
  frame.deferred.scheduleLocal({
    id: acceptanceId(quote.id),
    label: 'Accord programmé',
    failureContext: 'general',
    async run() {
      const result = acceptanceSchema.parse(await api.acceptQuote(quote.id));
      const fresh = signedQuoteSchema.parse(await api.quote(quote.id));
      frame.showNotice(result.alreadyAccepted ? SIGNED_TEXTS.alreadyAccepted : SIGNED_TEXTS.accepted, 'ok');
      frame.replace((screen) =>
        screen.name === 'devis-signe' && screen.quote.id === quote.id ? { name: 'devis-signe', quote: fresh, result } : screen,
      );
    },
  });
}
