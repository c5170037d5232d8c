import { useEffect, useRef, useState } from 'react';
import {
  clientListSchema,
  formatAmount,
  draftStatusText,
  pendingSaves,
  readThrough,
  type OfflineSession,
  type QuoteDraft,
} from '../../core';
import { useCall, useFrame } from '../../frame';
import {
  Actions,
  Button,
  Dialog,
  Message,
  PageTitle,
  SelectField,
  StatusLine,
  TextArea,
  TextField,
  useDisabledNote,
} from '../../ui';
import { ClientForm, ClientPicker, type Client } from '../clients';
import { catalogItemsSchema, type CatalogItem } from '../catalog';
import { checkLine, LineEditor, liveTotals, percentOf, TotalsBlock } from '../lines';
import { useVatOptions } from '../vat';
import { DraftAutosave, type AutosaveView } from './draftAutosave';
import {
  buildQuoteInput,
  contentOf,
  editorStart,
  faultBesidesTexts,
  isEmptyQuote,
  parseValidity,
  quoteTextErrors,
  type QuoteContent,
} from './quoteInput';
import type { QuoteRecord } from './quoteRecord';
import { depositChoices, LOCAL_DRAFT_STATUS, QUOTE_TEXTS, SAVE_STATE_TEXT, VOLATILE_WARNING } from './quoteTexts';
import './quotes.css';

// The quote editor: every change is kept on the device and replayed to the
// service by the synchronisation engine (see DraftAutosave).

export function QuoteEditorScreen({
  quote,
  local,
  fromRequest = false,
}: {
  quote: QuoteRecord | null;
  local: QuoteDraft | null;
  /** Reached from a client request: the back button returns there. */
  fromRequest?: boolean;
}) {
  const { frame, state, offline } = useFrame();
  const session = state.session as OfflineSession;
  const [start] = useState(() => editorStart(quote, local, () => crypto.randomUUID()));
  const [content, setContent] = useState<QuoteContent>(start.content);
  const contentRef = useRef(content);
  contentRef.current = content;
  // Signing, leaving and deleting: each waits for the device and the service before it moves.
  const call = useCall('general');
  const busy = call.busy;
  const lists = useCall('general');
  const [notice, setNotice] = useState<string | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [addingClient, setAddingClient] = useState(false);
  const [clients, setClients] = useState<Client[]>([]);
  const [catalog, setCatalog] = useState<CatalogItem[] | null>(null);
  const vat = useVatOptions();

  const [view, setView] = useState<AutosaveView | null>(null);
  const machineRef = useRef<DraftAutosave | null>(null);
  if (machineRef.current === null) {
    machineRef.current = new DraftAutosave(
      {
        store: session.store,
        engine: session.engine,
        notify: () => session.notify(),
        now: () => Date.now(),
        build: () => buildQuoteInput(contentRef.current),
        onView: setView,
      },
      {
        localDraftId: start.localDraftId,
        quoteId: start.quoteId,
        baseEditedAt: start.baseEditedAt,
        saveState: start.saveState,
        onDevice: local !== null,
        draftStatus: local ? draftStatusText(local) : null,
      },
    );
  }
  const machine = machineRef.current;
  const current = view ?? machine.current;

  // Passes of the engine outside the editor (its timer, the network back) change what the status line says.
  useEffect(() => session.subscribe(() => machine.storeChanged()), [session, machine]);

  // Leaving by any road (sidebar, palette, page unloading) saves a change still waiting for its
  // quiet time; closing the program writes it to the device before the window ends.
  const isNew = quote === null;
  useEffect(() => {
    const flush = () => void machine.flush();
    window.addEventListener('pagehide', flush);
    const release = pendingSaves.hold(() => machine.writeNow());
    if (local !== null && frame.getState().deviceOnline) void machine.refresh();
    return () => {
      window.removeEventListener('pagehide', flush);
      // A new quote left with nothing in it is not kept as a "Sans client" draft.
      const leaving =
        isNew && isEmptyQuote(contentRef.current) ? discardRef.current().catch(() => machine.flush()) : machine.flush();
      // Held until the save of leaving has ended: a close right after leaving still writes it.
      void leaving.finally(release);
    };
  }, [machine, frame, local, isNew]);

  // The frame mounts a screen anew on each move, from the record it was given: the device may
  // hold a later version of this draft (saved since, or its conflict copy), which then wins.
  useEffect(() => {
    let live = true;
    machine
      .laterOnDevice(local)
      .then((stored) => {
        if (!live || !stored) return;
        const next = contentOf(stored.input);
        contentRef.current = next;
        setContent(next);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [machine, local]);

  useEffect(() => {
    void lists.read(() => readThrough(session, 'clients', () => frame.core.api.clients(), clientListSchema), {
      done: (answer) => setClients(answer.value),
      failure: () => null,
    });
    // The picker says why the catalog is missing.
    void lists.read(
      () => readThrough(session, 'catalog', () => frame.core.api.catalog(), catalogItemsSchema),
      (answer) => setCatalog(answer.value),
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, session]);
  const catalogError = lists.error;

  const edit = (change: Partial<QuoteContent>) => {
    const next = { ...contentRef.current, ...change };
    contentRef.current = next;
    setContent(next);
    machine.change();
  };

  const checks = content.lines.map(checkLine);
  const totals = liveTotals({
    kind: 'quote',
    lines: content.lines,
    checks,
    vat,
    documentChargesVat: quote?.chargesVat ?? null,
  });
  // The deposit the client will be asked, live beside its choice, once the total is known.
  const deposit =
    content.depositBp !== null && totals.ttcCents !== null ? percentOf(totals.ttcCents, content.depositBp) : null;
  const depositCents = deposit?.ok ? deposit.value : null;
  const validityError = parseValidity(content.validityText) === null ? QUOTE_TEXTS.validity : undefined;
  const textErrors = quoteTextErrors(content);
  const clientOptions = [...clients];
  if (quote?.client && !clientOptions.some((c) => c.id === quote.client?.id)) clientOptions.push(quote.client);
  const backLabel = fromRequest ? 'Retour à la demande' : 'Retour à mes devis';
  const status = SAVE_STATE_TEXT[current.state];
  const draftStatus = current.draftStatus && current.draftStatus !== LOCAL_DRAFT_STATUS ? current.draftStatus : null;

  const goBack = () => (fromRequest ? frame.go({ name: 'demandes' }) : frame.go({ name: 'devis' }));

  const viewAndSign = async () => {
    if (offline) return setNotice(QUOTE_TEXTS.needNetworkToSign);
    const wasLocal = current.state === 'local';
    setNotice(null);
    await call.run(
      () => machine.forSigning(),
      (ok) => {
        const quoteId = machine.current.quoteId;
        if (ok && quoteId) return frame.go({ name: 'devis-apercu', id: quoteId });
        if (!buildQuoteInput(contentRef.current).ok)
          setNotice(faultBesidesTexts(contentRef.current) ? QUOTE_TEXTS.fixLines : null);
        else if (wasLocal || frame.offline) setNotice(QUOTE_TEXTS.needNetworkToSign);
      },
    );
  };

  // Deleting wins over any save: none starts any more, and the replay under way ends first; then
  // the service's draft, if one was made, and the device's. A failure leaves both in place.
  const discard = async () => {
    try {
      await machine.stop();
      await session.engine.run();
      const draft = await machine.currentDraft();
      const quoteId = draft?.quoteId ?? machine.current.quoteId;
      if (quoteId) await frame.core.api.discardQuote(quoteId);
      await session.store.drafts.remove(draft?.localDraftId ?? machine.current.localDraftId);
      session.notify();
    } catch (failure) {
      machine.resume();
      throw failure;
    }
  };
  const discardRef = useRef(discard);
  discardRef.current = discard;

  const back = async () => {
    if (!buildQuoteInput(contentRef.current).ok)
      return setNotice(faultBesidesTexts(contentRef.current) ? QUOTE_TEXTS.fixLines : null);
    await call.run(() => machine.forLeaving(), goBack);
  };

  const remove = async () => {
    setConfirmDelete(false);
    if (frame.offline) return setNotice(QUOTE_TEXTS.needNetworkToDiscard);
    await call.run(() => discard(), {
      done: () => {
        frame.showNotice(QUOTE_TEXTS.deleted, 'ok');
        frame.go({ name: 'devis' });
      },
      // The editor's one notice line says why.
      failure: (failure) => {
        setNotice(frame.core.errorMessage(failure, 'general'));
        return null;
      },
    });
  };

  const signNote = useDisabledNote(offline ? QUOTE_TEXTS.needNetworkToSign : null);
  const discardNote = useDisabledNote(offline ? QUOTE_TEXTS.needNetworkToDiscard : null);

  return (
    <div className="frame-page quote-editor" data-screen="devis-brouillon">
      <PageTitle>{quote?.number ? `Devis ${quote.number}` : 'Nouveau devis'}</PageTitle>
      {/* One box for every state: a line of another height would move the editor under a press. */}
      <StatusLine tone={status.tone}>{status.text}</StatusLine>
      {session.volatile ? <Message tone="warning">{VOLATILE_WARNING}</Message> : null}
      {draftStatus ? <Message tone="pending">{draftStatus}</Message> : null}
      {current.message ? <Message tone="warning">{current.message}</Message> : null}

      <section className="quote-editor__section quote-editor__client" aria-label="Client et lieu">
        <h2>Client et lieu</h2>
        <ClientPicker
          clients={clientOptions}
          value={content.clientId}
          onChange={(clientId) => edit({ clientId })}
          onNew={() => setAddingClient(true)}
          newDisabled={offline}
        />
        {addingClient ? (
          <ClientForm
            client={null}
            offlineText={QUOTE_TEXTS.needNetworkForClient}
            onCancel={() => setAddingClient(false)}
            onSaved={(client) => {
              setAddingClient(false);
              setClients((list) => [...list, client]);
              edit({ clientId: client.id });
            }}
          />
        ) : null}
        {offline ? <p className="quotes-note">{QUOTE_TEXTS.needNetworkForClient}</p> : null}
        <TextArea
          label="Lieu de l'intervention (facultatif)"
          description="Même adresse que le client"
          rows={2}
          maxLength={300}
          value={content.site}
          onChange={(site) => edit({ site })}
          error={textErrors.site}
        />
      </section>

      <LineEditor
        kind="quote"
        lines={content.lines}
        onChange={(lines) => edit({ lines })}
        vat={vat}
        vatApplies={totals.vatApplies}
        catalog={catalog}
        catalogError={catalogError}
        revealErrors={notice === QUOTE_TEXTS.fixLines}
      />
      <div className="quote-editor__closing">
        <TotalsBlock totals={totals} />

        <section className="quote-editor__section quote-editor__conditions" aria-label="Conditions">
          <h2>Conditions</h2>
          <TextField
            label="Validité (jours)"
            size={4}
            inputMode="numeric"
            maxLength={3}
            value={content.validityText}
            onChange={(validityText) => edit({ validityText })}
            error={validityError}
          />
          <SelectField
            label="Acompte"
            size={8}
            value={content.depositBp === null ? '' : String(content.depositBp)}
            options={depositChoices(content.depositBp).map((c) => ({
              value: c.value === null ? '' : String(c.value),
              label: c.label,
            }))}
            onChange={(value) => edit({ depositBp: value === '' ? null : Number(value) })}
          />
          {depositCents !== null ? (
            <p className="quote-editor__deposit" aria-live="polite">
              Acompte à la commande : <span className="amount">{formatAmount(depositCents)}</span>
            </p>
          ) : null}
          <TextArea
            label="Note pour le client (facultatif)"
            rows={3}
            maxLength={1000}
            value={content.note}
            onChange={(note) => edit({ note })}
            error={textErrors.note}
          />
        </section>
      </div>

      {/* Beside the buttons whose press it answers, where the owner is looking. */}
      {(notice ?? call.error) ? <Message tone="warning">{notice ?? call.error}</Message> : null}
      <Actions>
        <Button
          variant="primary"
          isDisabled={busy || offline}
          describedBy={signNote.describedBy}
          onPress={() => void viewAndSign()}
        >
          Voir et signer
        </Button>
        <Button isDisabled={busy} onPress={() => void back()}>
          {backLabel}
        </Button>
        <Button
          rank="destructive"
          isDisabled={busy || offline}
          describedBy={discardNote.describedBy}
          onPress={() => setConfirmDelete(true)}
        >
          Supprimer ce brouillon
        </Button>
      </Actions>
      {signNote.note}
      {discardNote.note}
      <Dialog
        title={QUOTE_TEXTS.deleteQuestion}
        isOpen={confirmDelete}
        onClose={() => setConfirmDelete(false)}
        actions={
          <>
            <Button onPress={() => setConfirmDelete(false)}>Non, le garder</Button>
            <Button rank="destructive" onPress={() => void remove()}>
              Oui, supprimer
            </Button>
          </>
        }
      >
        {null}
      </Dialog>
    </div>
  );
}
