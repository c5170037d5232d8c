import { useEffect, useState } from 'react';
import { formatAmount, isApiError, type JsonObject, type SignedQuote } from '../../../core';
import { EmailFields, SEND_UNAVAILABLE, sendPrepared, useCall, useFrame } from '../../../frame';
import { Actions, Button, Card, Message, PageTitle } from '../../../ui';
import {
  checkEmailForm,
  formFromDraft,
  quoteEmailFormSchema,
  type QuoteEmailDraft,
  type QuoteEmailForm,
} from './quoteEmailForm';
import './signed.css';

// "Envoyer le devis {number}": the e-mail the service proposes, as the owner
// changes it, sent through an approved action held 5 seconds on the strip.
export function QuoteSendScreen({ quote, initial }: { quote: SignedQuote; initial: JsonObject | null }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const quoteId = quote.id;
  const [draft, setDraft] = useState<QuoteEmailDraft | null>(null);
  const [form, setForm] = useState<QuoteEmailForm | null>(null);
  const reading = useCall('general');
  const loadError = reading.error;
  const call = useCall('general');
  const { error, setError } = call;
  const sending = call.busy;

  useEffect(() => {
    void reading.read(
      () => api.quoteEmailDraft(quoteId),
      (read) => {
        const back = quoteEmailFormSchema.safeParse(initial);
        setDraft(read);
        setForm(back.success ? back.data : formFromDraft(read));
      },
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, frame, quoteId, initial]);

  const number = draft?.quoteNumber ?? quote.number ?? '';
  const change = (patch: Partial<QuoteEmailForm>) => setForm((f) => (f ? { ...f, ...patch } : f));

  async function send() {
    if (!draft || !form) return;
    const checked = checkEmailForm(form, draft.to);
    if (!checked.ok) return setError(checked.message);
    const shown = form;
    await call.run(
      async () => {
        const prepared = await api.prepareQuoteEmail(quoteId, checked.request);
        return sendPrepared(api, frame.deferred, {
          actionId: prepared.actionId,
          payloadSha256: prepared.payloadSha256,
          awaited: { kind: 'quote', quote, form: shown },
        });
      },
      {
        done: (outcome) => (outcome.sent ? frame.go({ name: 'devis-signe', quote }) : setError(outcome.message)),
        // Nothing was prepared: there is no action to take back.
        failure: (failure) =>
          isApiError(failure) && failure.code === 'ENVOI_INDISPONIBLE'
            ? SEND_UNAVAILABLE
            : frame.core.errorMessage(failure),
      },
    );
  }

  return (
    <div className="frame-page quote-send" data-screen="devis-envoi">
      <PageTitle>Envoyer le devis {number}</PageTitle>
      {loadError ? <Message tone="warning">{loadError}</Message> : null}
      {error ? <Message tone="warning">{error}</Message> : null}
      {draft && form ? (
        <Card className="quote-send__card" label="Email au client">
          <EmailFields draft={draft} form={form} change={change} sending={sending} />
          <dl className="quote-send__facts">
            <dt>Pièce jointe</dt>
            <dd>{draft.attachmentName}</dd>
            <dt>Montant</dt>
            <dd>
              <span className="amount">{formatAmount(draft.totalTtcCents)}</span> TTC
            </dd>
          </dl>
        </Card>
      ) : null}
      <Actions>
        <Button variant="primary" isBusy={sending} isDisabled={!draft || !form} onPress={() => void send()}>
          Envoyer
        </Button>
        <Button isDisabled={sending} onPress={() => frame.go({ name: 'devis-signe', quote })}>
          Retour au devis
        </Button>
      </Actions>
    </div>
  );
}
