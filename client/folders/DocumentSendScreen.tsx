import { useEffect, useState } from 'react';
import {
  emailFormSchema,
  isApiError,
  type DocumentEmailDraft,
  type EmailForm,
  type JsonObject,
  type SignedDocument,
} from '../core';
import { EmailFields, SEND_UNAVAILABLE, sendPrepared, useCall, useFrame } from '../frame';
import { Actions, Button, Card, Message, PageTitle } from '../ui';
import { attachmentSize, checkDocumentForm } from './documentEmailForm';
import './folders.css';

// "Envoyer le document": the e-mail the service proposes with the version as its attachment,
// sent through an approved action held 5 seconds on the strip.
export function DocumentSendScreen({ doc, initial }: { doc: SignedDocument; initial: JsonObject | null }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [draft, setDraft] = useState<DocumentEmailDraft | null>(null);
  const [form, setForm] = useState<EmailForm | null>(null);
  const reading = useCall('documents');
  const call = useCall('documents');
  const sending = call.busy;
  const hasClient = doc.clientId !== null;

  useEffect(() => {
    void reading.read(
      () => api.documentEmailDraft(doc.id),
      (read) => {
        const back = emailFormSchema.safeParse(initial);
        setDraft(read);
        setForm(
          back.success ? back.data : { to: read.to, subject: read.subject, text: read.text, saveEmailOnClient: true },
        );
      },
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, frame, doc.id, initial]);

  const change = (patch: Partial<EmailForm>) => setForm((f) => (f ? { ...f, ...patch } : f));
  const toDocument = () => frame.go({ name: 'document', id: doc.id });
  const failureText = (e: unknown) => {
    if (isApiError(e) && e.code === 'ENVOI_INDISPONIBLE') return SEND_UNAVAILABLE;
    if (isApiError(e) && e.code === 'ENVOI_EN_COURS') return 'Un envoi de ce document est déjà en cours.';
    return frame.core.errorMessage(e, 'documents');
  };

  async function send() {
    if (!draft || !form) return;
    const checked = checkDocumentForm(form, draft, hasClient);
    if (!checked.ok) return call.setError(checked.message);
    const shown = form;
    await call.run(
      async () => {
        const prepared = await api.prepareDocumentEmail(doc.id, checked.request);
        return sendPrepared(api, frame.deferred, {
          actionId: prepared.actionId,
          payloadSha256: prepared.payloadSha256,
          awaited: { kind: 'document', doc, form: shown },
          failureText,
        });
      },
      { done: (outcome) => (outcome.sent ? toDocument() : call.setError(outcome.message)), failure: failureText },
    );
  }

  return (
    <div className="frame-page" data-screen="document-envoi">
      <PageTitle>Envoyer le document</PageTitle>
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {draft && form ? (
        <Card label="Email au client">
          <EmailFields draft={draft} form={form} change={change} sending={sending} offerSave={hasClient} />
          <dl>
            <dt>Pièce jointe</dt>
            <dd>{`${draft.attachmentName} (${attachmentSize(draft.byteSize)})`}</dd>
          </dl>
        </Card>
      ) : null}
      <Actions>
        <Button variant="primary" isBusy={sending} isDisabled={!draft || !form} onPress={() => void send()}>
          Envoyer
        </Button>
        <Button isDisabled={sending} onPress={toDocument}>
          Retour au document
        </Button>
      </Actions>
    </div>
  );
}
