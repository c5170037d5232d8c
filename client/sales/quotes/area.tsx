// The quote screens and the quote openings, as the program registers them.
import { defineArea } from '../../frame';
import { quoteOpenings } from './openings';
import { QuoteCheckScreen } from './QuoteCheckScreen';
import { QuoteEditorScreen } from './QuoteEditorScreen';
import { QuotesScreen } from './QuotesScreen';
import './screens';
import { QuoteSendScreen } from './signed/QuoteSendScreen';
import { SignedQuoteScreen } from './signed/SignedQuoteScreen';

/** One editor per draft: opening another draft mounts a fresh editor with its own saving. */
const editorKey = (quote: { id: string } | null, local: { localDraftId: string } | null): string =>
  local?.localDraftId ?? quote?.id ?? 'nouveau';

export const quotesArea = defineArea({
  name: 'sales/quotes',
  screens: {
    devis: { section: 'devis', back: 'home', needsSession: true, render: () => <QuotesScreen /> },
    'devis-brouillon': {
      section: 'devis',
      back: { name: 'devis' },
      needsSession: true,
      render: (screen) => (
        <QuoteEditorScreen key={editorKey(screen.quote, screen.local)} quote={screen.quote} local={screen.local} />
      ),
    },
    'devis-dictee': { section: 'devis', back: (screen) => screen.back ?? { name: 'devis' } },
    'devis-apercu': {
      section: 'devis',
      back: { name: 'devis' },
      render: (screen) => <QuoteCheckScreen key={screen.id} id={screen.id} />,
    },
    'devis-signe': {
      section: 'devis',
      back: { name: 'devis' },
      render: (screen) => <SignedQuoteScreen key={screen.quote.id} record={screen.quote} result={screen.result} />,
    },
    'devis-envoi': {
      section: 'devis',
      back: (screen) => ({ name: 'devis-signe', quote: screen.quote }),
      render: (screen) => <QuoteSendScreen key={screen.quote.id} quote={screen.quote} initial={screen.initial} />,
    },
  },
  openings: quoteOpenings,
});
