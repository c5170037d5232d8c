import { useEffect, useState } from 'react';
import { isApiError, type DepotEmailDraft, type Folder, type JsonObject } from '../core';
import { EmailFields, SEND_UNAVAILABLE, sendPrepared, useCall, useFrame } from '../frame';
import { Actions, Button, Card, Message, PageTitle } from '../ui';
import { checkDepotForm, depotFormSchema, formFromDraft, type DepotForm } from './depotEmailForm';
import './folders.css';

// "Envoyer le lien au client": the e-mail the service proposes, as the owner changes it, sent
// through an approved action held 5 seconds on the strip.
export function DepotSendScreen({ folder, initial }: { folder: Folder; initial: JsonObject | null }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [draft, setDraft] = useState<DepotEmailDraft | null>(null);
  const [form, setForm] = useState<DepotForm | null>(null);
  const reading = useCall('dossiers');
  const call = useCall('dossiers');
  const sending = call.busy;

  useEffect(() => {
    void reading.read(
      () => api.depotEmailDraft(folder.id),
      (read) => {
        const back = depotFormSchema.safeParse(initial);
        setDraft(read);
        setForm(back.success ? back.data : formFromDraft(read));
      },
    );
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, frame, folder.id, initial]);

  const change = (patch: Partial<DepotForm>) => setForm((f) => (f ? { ...f, ...patch } : f));
  const toFolder = () => frame.go({ name: 'dossier', id: folder.id });

  async function send() {
    if (!draft || !form) return;
    const checked = checkDepotForm(form, draft.to);
    if (!checked.ok) return call.setError(checked.message);
    const shown = form;
    await call.run(
      async () => {
        const prepared = await api.prepareDepotEmail(folder.id, checked.request);
        return sendPrepared(api, frame.deferred, {
          actionId: prepared.actionId,
          payloadSha256: prepared.payloadSha256,
          awaited: { kind: 'folder', folder, form: shown },
          context: 'dossiers',
          failureText: (e) =>
            isApiError(e) && e.code === 'ENVOI_INDISPONIBLE'
              ? SEND_UNAVAILABLE
              : frame.core.errorMessage(e, 'dossiers'),
        });
      },
      {
        done: (outcome) => (outcome.sent ? toFolder() : call.setError(outcome.message)),
        // Nothing was prepared: there is no action to take back.
        failure: (e) =>
          isApiError(e) && e.code === 'ENVOI_INDISPONIBLE' ? SEND_UNAVAILABLE : frame.core.errorMessage(e, 'dossiers'),
      },
    );
  }

  return (
    <div className="frame-page" data-screen="dossier-envoi">
      <PageTitle>Envoyer le lien au client</PageTitle>
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {draft && form ? (
        <Card label="Email au client">
          <EmailFields
            draft={draft}
            form={form}
            change={change}
            sending={sending}
            messageHelp="« [lien du dossier] » sera remplacé par le lien de votre client."
          />
          <h2>Pièces demandées</h2>
          <ul>
            {draft.pieces.map((p) => (
              <li key={p.id}>{p.label}</li>
            ))}
          </ul>
        </Card>
      ) : null}
      <Actions>
        <Button variant="primary" isBusy={sending} isDisabled={!draft || !form} onPress={() => void send()}>
          Envoyer
        </Button>
        <Button isDisabled={sending} onPress={toFolder}>
          Retour au dossier
        </Button>
      </Actions>
    </div>
  );
}
