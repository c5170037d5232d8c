import type { FrameController } from '../../../frame';
import { SIGNED_TEXTS, type SignedQuote } from './signedQuote';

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
      // From here the service has recorded the acceptance: what follows only shows it, and
      // neither an answer this program cannot read (none) nor a failed reading may say otherwise.
      const result = (await api.acceptQuote(quote.id)) ?? undefined;
      const fresh = await api.quote(quote.id).catch(() => null);
      frame.showNotice(result?.alreadyAccepted ? SIGNED_TEXTS.alreadyAccepted : SIGNED_TEXTS.accepted, 'ok');
      // Without a fresh record the page keeps its own, with the result, until it reads the quote again.
      frame.replace((screen) =>
        screen.name === 'devis-signe' && screen.quote.id === quote.id
          ? { name: 'devis-signe', quote: fresh ?? screen.quote, ...(result && { result }) }
          : screen,
      );
    },
  });
}
