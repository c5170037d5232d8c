import { Download, Send, type LucideIcon } from 'lucide-react';
import { useState } from 'react';
import { errorMessage, isApiError, missionWords, type ErrorContext } from '../../../core';
import { BackButton, useCall, useDeferred, useFrame, useShownRecord } from '../../../frame';
import { Button, Card, Confirmation, Message, PageTitle, RankedActions, StatusLine } from '../../../ui';
import { QuotePreview } from '../QuotePreview';
import { scheduleAcceptance, acceptanceId } from './scheduleAcceptance';
import { saveFile } from '../../../frame';
import { pdfFileName } from '../../sending';
import {
  acceptanceLines,
  CONFIRMATIONS,
  depositLinkText,
  expiredAcceptQuestion,
  invoiceLinkText,
  SIGNED_TEXTS,
  signedQuoteButtons,
  signedQuoteState,
  type Acceptance,
  type SignedAction,
  type SignedQuote,
} from './signedQuote';
import './signed.css';

// The main actions carry an icon; the others are their text alone.
const ACTION_ICONS: Partial<Record<SignedAction, LucideIcon>> = { send: Send, pdf: Download };

type Asking = { text: string; yes: string; then: () => void };

// "Devis {number}": a signed quote waiting for its client's answer, or answered;
// what can be done with it now, and the quote as the client reads it.
export function SignedQuoteScreen({ record, result }: { record: SignedQuote; result?: Acceptance }) {
  const { frame, state, mayDownload } = useFrame();
  const api = frame.core.api;
  const [quote, show] = useShownRecord(record, api.quote, (screen, read) =>
    screen.name === 'devis-signe' && screen.quote.id === read.id ? { name: 'devis-signe', quote: read } : screen,
  );
  const [asking, setAsking] = useState<Asking | null>(null);
  const call = useCall('general');
  const { busy, error, setError } = call;
  const deferred = useDeferred();
  const id = record.id;
  const accepting = deferred.isPending(acceptanceId(id));
  const sending = deferred.isSending('quote', id);
  const timeZone = state.identity?.organization.timeZone ?? null;

  function run(action: () => Promise<void>, context: ErrorContext = 'general') {
    setAsking(null);
    return call.run(action, { failure: (failure) => errorMessage(failure, context) });
  }

  const q = quote;
  const handlers: Record<SignedAction, () => void> = {
    deposit: () =>
      void run(
        async () => void frame.go({ name: 'facture-acompte', invoice: await api.depositFromQuote(q.id) }),
        'facture',
      ),
    invoice: () =>
      void run(
        async () => void frame.go({ name: 'facture-brouillon', invoice: await api.invoiceFromQuote(q.id) }),
        'facture',
      ),
    send: () => frame.go({ name: 'devis-envoi', quote: q, initial: null }),
    pdf: () =>
      void run(async () => {
        const file = await api.quotePdf(q.id);
        if (!file) setError(SIGNED_TEXTS.pdfMissing);
        else saveFile(file, pdfFileName(q.number, 'devis'));
      }),
    accept: () => {
      const question = expiredAcceptQuestion(q);
      if (question)
        setAsking({ text: question, yes: 'Oui, le client a accepté', then: () => scheduleAcceptance(frame, q) });
      else scheduleAcceptance(frame, q);
    },
    refuse: () =>
      setAsking({
        ...CONFIRMATIONS.refuse,
        then: () =>
          void run(async () => {
            show(await api.refuseQuote(q.id));
            frame.showNotice(SIGNED_TEXTS.refused, 'ok');
          }),
      }),
    correct: () =>
      setAsking({
        ...CONFIRMATIONS.correct,
        then: () =>
          void run(async () => {
            const copy = await api.correctQuote(q.id);
            frame.showNotice(SIGNED_TEXTS.corrected, 'ok');
            frame.go({ name: 'devis-brouillon', quote: copy, local: null });
          }),
      }),
    mission: () =>
      void run(async () => {
        const draft = await api.missionDraft(q.id);
        frame.go({ name: 'mission-form', back: { name: 'devis-signe', quote: q }, draft });
      }, 'missions'),
    cancel: () =>
      setAsking({
        ...CONFIRMATIONS.cancel,
        then: () =>
          void run(async () => {
            try {
              show(await api.cancelQuote(q.id));
              frame.showNotice(SIGNED_TEXTS.cancelled, 'ok');
            } catch (failure) {
              if (isApiError(failure) && failure.code === 'FACTURE_EXISTE') return setError(SIGNED_TEXTS.invoiced);
              throw failure;
            }
          }),
      }),
  };

  const { primary, others } = signedQuoteButtons(q, {
    sending,
    accepting,
    mayDownload,
    missionLabel: missionWords(state.tradePack).fromQuote,
  });
  const resultLines = result ? acceptanceLines(result) : [];
  // The quote knows its invoice and deposits by name only: the opening reads them whole.
  const invoice = q.invoice ?? null;

  return (
    <div className="frame-page signed-quote" data-screen="devis-signe">
      <PageTitle>Devis {q.number ?? ''}</PageTitle>
      {asking ? (
        <Confirmation text={asking.text} yes={asking.yes} onYes={asking.then} onNo={() => setAsking(null)} />
      ) : null}
      <div className="signed-quote__layout">
        <Card className="signed-quote__panel" label="État du devis">
          {signedQuoteState(q, { sending, accepting }, timeZone).map((line) =>
            line.tone === 'muted' || line.tone === 'neutral' ? (
              <p key={line.text} className="signed-quote__line">
                {line.text}
              </p>
            ) : (
              <StatusLine key={line.text} tone={line.tone}>
                {line.text}
              </StatusLine>
            ),
          )}
          {invoice ? (
            <Button variant="plain" onPress={() => void frame.open.openInvoice(invoice.id)}>
              {invoiceLinkText(invoice)}
            </Button>
          ) : null}
          {(q.deposits ?? []).map((d) => (
            <Button key={d.id} variant="plain" onPress={() => void frame.open.openInvoice(d.id)}>
              {depositLinkText(d)}
            </Button>
          ))}
          {resultLines.length > 0 ? (
            <Message tone="ok">
              {resultLines.map((line) => (
                <p key={line}>{line}</p>
              ))}
              {result?.folderId ? (
                <Button variant="plain" onPress={() => frame.go({ name: 'dossier', id: result.folderId ?? '' })}>
                  Voir le dossier
                </Button>
              ) : null}
            </Message>
          ) : null}
          <RankedActions primary={primary} others={others} busy={busy} icons={ACTION_ICONS} onPress={handlers} />
        </Card>
        <div className="signed-quote__body">
          {error ? <Message tone="warning">{error}</Message> : null}
          {q.status === 'REMPLACE' ? <Message tone="info">{SIGNED_TEXTS.replaced}</Message> : null}
          <QuotePreview quote={q} settings={null} showPaymentTerms={false} />
        </div>
      </div>
      <BackButton label="Retour à mes devis" onPress={() => frame.go({ name: 'devis' })} />
    </div>
  );
}
