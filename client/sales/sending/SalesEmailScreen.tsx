import { useEffect, useState } from 'react';
import { formatAmount, isApiError, type JsonObject, type PreparedSend } from '../../core';
import {
  EmailFields,
  SEND_UNAVAILABLE,
  sendPrepared,
  useCall,
  useFrame,
  type AwaitedAction,
  type ErrorContext,
} from '../../frame';
import { Actions, Button, Card, Message, PageTitle } from '../../ui';
import { checkEmailForm, emailFormSchema, formFromDraft, type EmailForm, type SalesEmailDraft } from './emailForm';
import './sending.css';

export type SalesEmailProps<D extends SalesEmailDraft> = {
  screen: 'devis-envoi' | 'facture-envoi';
  /** The quote or invoice sent: the draft is read again when it changes. */
  objectId: string;
  title: (draft: D | null) => string;
  /** The form as the cancel strip kept it, or none. */
  initial: JsonObject | null;
  readDraft: () => Promise<D>;
  prepare: (request: EmailForm) => Promise<PreparedSend>;
  /** What the strip awaits once approved: the object and the form as it was sent. */
  awaited: (form: EmailForm) => AwaitedAction;
  context: ErrorContext;
  backLabel: string;
  /** The document's page: where "back" leads, and where a send that left shows. */
  toDocument: () => void;
};

// The e-mail of a quote or an invoice as the service proposes it, as the owner changes it,
// sent through an approved action held 5 seconds on the strip.
export function SalesEmailScreen<D extends SalesEmailDraft>(props: SalesEmailProps<D>) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const { objectId, initial, context, toDocument } = props;
  const [draft, setDraft] = useState<D | null>(null);
  const [form, setForm] = useState<EmailForm | null>(null);
  const reading = useCall(context);
  const call = useCall(context);
  const { error, setError } = call;
  const sending = call.busy;

  useEffect(() => {
    void reading.read(props.readDraft, (read) => {
      const back = emailFormSchema.safeParse(initial);
      setDraft(read);
      setForm(back.success ? back.data : formFromDraft(read));
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, frame, objectId, initial]);

  const change = (patch: Partial<EmailForm>) => setForm((f) => (f ? { ...f, ...patch } : f));
  // Nothing was prepared, or the action was taken back: the failure's own sentence.
  const failureText = (failure: unknown) =>
    isApiError(failure) && failure.code === 'ENVOI_INDISPONIBLE'
      ? SEND_UNAVAILABLE
      : frame.core.errorMessage(failure, context);

  async function send() {
    if (!draft || !form) return;
    const checked = checkEmailForm(form, draft.to);
    if (!checked.ok) return setError(checked.message);
    const shown = form;
    await call.run(
      async () => {
        const prepared = await props.prepare(checked.request);
        return sendPrepared(api, frame.deferred, {
          actionId: prepared.actionId,
          payloadSha256: prepared.payloadSha256,
          awaited: props.awaited(shown),
          failureText,
        });
      },
      { done: (outcome) => (outcome.sent ? toDocument() : setError(outcome.message)), failure: failureText },
    );
  }

  return (
    <div className="frame-page sales-email" data-screen={props.screen}>
      <PageTitle>{props.title(draft)}</PageTitle>
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {error ? <Message tone="warning">{error}</Message> : null}
      {draft && form ? (
        <Card className="sales-email__card" label="Email au client">
          <EmailFields draft={draft} form={form} change={change} sending={sending} />
          <dl className="sales-email__facts">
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
        <Button isDisabled={sending} onPress={toDocument}>
          {props.backLabel}
        </Button>
      </Actions>
    </div>
  );
}
