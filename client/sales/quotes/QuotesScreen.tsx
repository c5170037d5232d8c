import { Mic, Plus } from 'lucide-react';
import { useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { formatAmount, formatInstantDate, keepAsNewDraft, readThrough, type QuoteDraft } from '../../core';
import { useCall, useFrame, BackButton, offlineLine } from '../../frame';
import {
  Actions,
  Button,
  Icon,
  List,
  Message,
  PageTitle,
  SelectField,
  StatusLine,
  TextField,
  useDisabledNote,
} from '../../ui';
import { filterQuoteRows, mergeQuoteList, type QuoteRow, type StateFilter } from './quoteList';
import { quoteListSchema, type ListedQuote } from './quoteRecord';
import { displayStateText, QUOTE_TEXTS, VOLATILE_WARNING } from './quoteTexts';
import { useQuoteSession } from './useQuoteSession';
import './quotes.css';

type Loaded = { quotes: ListedQuote[]; fetchedAt: number | null };

// "Mes devis": the service's quotes merged with the drafts kept on this device.
export function QuotesScreen() {
  const { frame, state, offline, formatTime } = useFrame();
  const { session, changes } = useQuoteSession();
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [drafts, setDrafts] = useState<QuoteDraft[]>([]);
  const call = useCall('general');
  const { error, setError } = call;
  const [creating, setCreating] = useState(false);
  const fromCache = useRef(false);
  const reloadOnline = state.deviceOnline && fromCache.current ? 1 : 0;

  useEffect(() => {
    void call.read(
      () => readThrough(session, 'quotes', () => frame.core.api.quotes(), quoteListSchema),
      (answer) => {
        fromCache.current = answer.fromCache;
        setLoaded({ quotes: answer.value, fetchedAt: answer.fetchedAt });
        setError(null);
      },
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, session, state.refresh, changes, reloadOnline]);

  useEffect(() => {
    let live = true;
    session.store.drafts
      .list()
      .then((list) => live && setDrafts(list))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [session, changes, state.refresh]);

  const timeZone = state.identity?.organization.timeZone;
  const all = useMemo(() => mergeQuoteList(loaded?.quotes ?? [], drafts), [loaded, drafts]);
  const [query, setQuery] = useState('');
  const [stateFilter, setStateFilter] = useState<StateFilter>('TOUS');
  // A long list is shown a page at a time, so that a keystroke in the search redraws a page,
  // not 2 000 rows; the filtering itself may lag a keystroke behind the field.
  const [shownCount, setShownCount] = useState(PAGE);
  const searched = useDeferredValue(query);
  const matching = useMemo(() => filterQuoteRows(all, searched, stateFilter), [all, searched, stateFilter]);
  const rows = useMemo(() => matching.slice(0, shownCount), [matching, shownCount]);
  const create = async () => {
    setCreating(true);
    await frame.open.newQuote();
    setCreating(false);
  };
  const keep = async (draft: QuoteDraft) => {
    try {
      await keepAsNewDraft(session.store, draft.localDraftId, Date.now());
      session.notify();
      session.engine.kick();
    } catch {
      setError(QUOTE_TEXTS.notKept);
    }
  };
  const remove = async (draft: QuoteDraft) => {
    await session.store.drafts.remove(draft.localDraftId).catch(() => undefined);
    session.notify();
  };
  const open = (row: QuoteRow) => {
    if (row.kind === 'local') {
      frame.go({ name: 'devis-brouillon', quote: null, local: row.draft });
    } else {
      void frame.open.openQuote(row.quote.id);
    }
  };

  // The rows are drawn again only when they change: a keystroke in the search redraws the
  // field at once, and the rows once the filtered list is there.
  const actions = useRef({ keep, remove, open });
  actions.current = { keep, remove, open };
  const list = useMemo(
    () =>
      rows.length > 0 ? (
        <List
          label="Mes devis"
          entries={rows.map((row) => ({
            id: row.kind === 'local' ? `local:${row.draft.localDraftId}` : row.quote.id,
            textValue: row.kind === 'local' ? QUOTE_TEXTS.localRow : (row.quote.number ?? 'Brouillon'),
            content: (
              <QuoteRowView
                row={row}
                onKeep={(draft) => actions.current.keep(draft)}
                onRemove={(draft) => actions.current.remove(draft)}
                timeZone={timeZone}
              />
            ),
          }))}
          onAction={(id) => {
            const row = rows.find((r) => (r.kind === 'local' ? `local:${r.draft.localDraftId}` : r.quote.id) === id);
            if (row) actions.current.open(row);
          }}
        />
      ) : null,
    [rows, timeZone],
  );

  const dictateNote = useDisabledNote(offline ? QUOTE_TEXTS.needNetworkToDictate : null);

  return (
    <div className="frame-page" data-screen="devis">
      <PageTitle>Mes devis</PageTitle>
      <Actions>
        <Button variant="primary" isDisabled={creating} onPress={() => void create()}>
          <Icon icon={Plus} />
          Nouveau devis
        </Button>
        <Button
          isDisabled={offline}
          describedBy={dictateNote.describedBy}
          onPress={() => frame.go({ name: 'devis-dictee' })}
        >
          <Icon icon={Mic} />
          Dicter un devis
        </Button>
        <Button variant="plain" onPress={() => frame.go({ name: 'reglages-devis' })}>
          Réglages des devis
        </Button>
      </Actions>
      {dictateNote.note}
      {session.volatile ? <Message tone="warning">{VOLATILE_WARNING}</Message> : null}
      {loaded?.fetchedAt != null ? <Message tone="pending">{offlineLine(formatTime(loaded.fetchedAt))}</Message> : null}
      {error ? <Message tone="warning">{error}</Message> : null}
      {loaded && all.length === 0 ? <p className="quotes-empty">{QUOTE_TEXTS.empty}</p> : null}
      {all.length > 0 ? (
        <div className="quotes-filters">
          <TextField
            label="Rechercher un devis"
            type="search"
            placeholder="Numéro ou client"
            value={query}
            onChange={(text) => {
              setQuery(text);
              setShownCount(PAGE);
            }}
          />
          <SelectField
            label="État"
            value={stateFilter}
            options={STATE_FILTERS}
            onChange={(value) => {
              setStateFilter(value as StateFilter);
              setShownCount(PAGE);
            }}
          />
        </div>
      ) : null}
      {all.length > 0 && matching.length === 0 ? <p className="quotes-empty">Aucun devis ne correspond.</p> : null}
      {list}
      {matching.length > rows.length ? (
        <Button variant="plain" onPress={() => setShownCount((n) => n + PAGE)}>
          Afficher les {Math.min(PAGE, matching.length - rows.length)} suivants
        </Button>
      ) : null}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}

const PAGE = 50;

const STATE_FILTERS: { value: StateFilter; label: string }[] = [
  { value: 'TOUS', label: 'Tous les états' },
  ...(['BROUILLON', 'EN_ATTENTE', 'EXPIRE', 'ACCEPTE', 'REFUSE', 'REMPLACE', 'ANNULE'] as const).map((value) => ({
    value,
    label: displayStateText(value, null).text,
  })),
];

/** The date a row shows: the signature's, else the last change's (the organisation's calendar). */
const dateOf = (quote: ListedQuote, timeZone: string | undefined): string =>
  formatInstantDate(quote.signedAt ?? quote.updatedAt, timeZone);

function QuoteRowView({
  row,
  onKeep,
  onRemove,
  timeZone,
}: {
  row: QuoteRow;
  timeZone: string | undefined;
  onKeep: (draft: QuoteDraft) => Promise<void>;
  onRemove: (draft: QuoteDraft) => Promise<void>;
}) {
  if (row.kind === 'local') {
    return (
      <div className="quotes-row">
        <span className="quotes-row__title">{QUOTE_TEXTS.localRow}</span>
        {row.status ? <StatusLine tone="pending">{row.status}</StatusLine> : null}
        {row.abandoned ? (
          <Actions>
            <Button onPress={() => void onKeep(row.draft)}>Le garder comme nouveau brouillon</Button>
            <Button variant="plain" onPress={() => void onRemove(row.draft)}>
              Supprimer
            </Button>
          </Actions>
        ) : null}
      </div>
    );
  }
  const { quote } = row;
  const state = displayStateText(quote.displayState, quote.validUntil);
  return (
    <div className="quotes-row">
      <span className="quotes-row__title">
        {quote.number ?? 'Brouillon'} · {quote.clientName ?? 'Sans client'}
      </span>
      <span className="quotes-row__detail">
        {dateOf(quote, timeZone)} · <span className="amount">{formatAmount(quote.totalTtcCents)}</span> TTC
      </span>
      {state.tone === 'neutral' ? (
        <span className="quotes-note">{state.text}</span>
      ) : (
        <StatusLine tone={state.tone}>{state.text}</StatusLine>
      )}
      {row.status ? <StatusLine tone="pending">{row.status}</StatusLine> : null}
    </div>
  );
}
