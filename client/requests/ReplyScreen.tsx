import { useEffect, useState } from 'react';
import { isApiError, type ReplyDraft } from '../core';
import { slotText, useCall, useFrame } from '../frame';
import { Actions, Button, Card, Message, PageTitle, TextArea, TextField } from '../ui';
import { replyBodySchema } from './requestBodies';
import './requests.css';

export const TAKEN = "Ce créneau vient d'être pris.";
export const BLANK_REPLY = "L'objet et le texte ne peuvent pas être vides.";

export const rewrittenNotice = (draft: ReplyDraft): string =>
  draft.slot
    ? `Ce créneau vient d'être pris. Nouveau créneau proposé : ${slotText(draft.slot)}. Le texte a été réécrit, relisez-le.`
    : TAKEN;

export function recipientText(draft: Pick<ReplyDraft, 'to' | 'toName'>): string {
  return `Pour : ${draft.toName ? `${draft.toName} — ` : ''}${draft.to}`;
}

export function ReplyScreen({ id, initial, notice }: { id: string; initial?: ReplyDraft; notice?: string }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [draft, setDraft] = useState<ReplyDraft | null>(initial ?? null);
  const [subject, setSubject] = useState(initial?.subject ?? '');
  const [text, setText] = useState(initial?.text ?? '');
  const [shownNotice, setShownNotice] = useState<string | null>(notice ?? null);
  const call = useCall('demandes');

  const take = (answer: ReplyDraft) => {
    setDraft(answer);
    setSubject(answer.subject);
    setText(answer.text);
  };

  useEffect(() => {
    if (!initial) void call.read(() => api.requestReply(id), take);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, id]);

  const send = () => {
    if (!draft) return;
    if (subject.trim() === '' || text.trim() === '') {
      call.setError(BLANK_REPLY);
      return;
    }
    const body = replyBodySchema.safeParse({ subject, text, slotStartsAt: draft.slot?.startsAt ?? null });
    if (!body.success) {
      call.setError('Vérifiez les informations saisies.');
      return;
    }
    void call.run(() => api.createRequestReply(id, body.data), {
      done: (prepared) => frame.go({ name: 'verifier', id: prepared.actionId }),
      failure: (error) => {
        if (isApiError(error) && error.code === 'CRENEAU_PRIS') {
          void rewrite();
          return null;
        }
        return frame.core.errorMessage(error, 'demandes');
      },
    });
  };

  // The slot went meanwhile: the draft is read again around the next one, the edits dropped.
  const rewrite = () =>
    call.read(() => api.requestReply(id), {
      done: (answer) => {
        take(answer);
        setShownNotice(rewrittenNotice(answer));
      },
      failure: () => TAKEN,
    });

  return (
    <div className="frame-page" data-screen="reponse-demande">
      <PageTitle>Réponse au client</PageTitle>
      {shownNotice ? <Message tone="info">{shownNotice}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {draft ? (
        <Card label="Réponse">
          <p>{recipientText(draft)}</p>
          {draft.slot ? <p>{`Créneau proposé : ${slotText(draft.slot)}`}</p> : null}
          <TextField label="Objet" value={subject} onChange={setSubject} maxLength={200} />
          <TextArea label="Texte" value={text} onChange={setText} rows={10} maxLength={20000} />
          <p className="requests-muted">
            Relisez et retouchez le texte si besoin. Il passera ensuite dans « À valider » : rien ne part sans votre
            accord.
          </p>
        </Card>
      ) : call.error ? null : (
        <p>Chargement…</p>
      )}
      <Actions>
        {draft ? (
          <Button variant="primary" isDisabled={call.busy} isBusy={call.busy} onPress={send}>
            Mettre à valider
          </Button>
        ) : null}
        <Button variant="plain" onPress={() => frame.go({ name: 'demande', id })}>
          Retour
        </Button>
      </Actions>
    </div>
  );
}
