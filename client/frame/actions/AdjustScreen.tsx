// "Ajuster le message": the subject and text of an action, before approving it.
import { useState } from 'react';
import { Form } from 'react-aria-components';
import { checkText } from '../../core';
import { Actions, Button, Message, PageTitle, TextArea, TextField } from '../../ui';
import { useFrame } from '../FrameContext';
import type { ScreenOf } from '../screens';
import { countMarkers } from './actionTexts';
import { useCall } from '../useCall';
import './actions.css';

export const MARKER_NOTE = "[lien du dossier] sera remplacé par l'adresse du lien au moment de l'envoi.";
export const MARKER_REFUSED =
  "Gardez [lien du dossier] une seule fois dans le texte : il sera remplacé par l'adresse du lien.";

export function AdjustScreen({ screen }: { screen: ScreenOf<'ajuster'> }) {
  const { frame } = useFrame();
  const action = screen.action;
  const [subject, setSubject] = useState(action.payload.subject);
  const [text, setText] = useState(action.payload.text);
  const [errors, setErrors] = useState<{ subject?: string; text?: string }>({});
  const call = useCall('general');
  const { busy, error: message, setError: setMessage } = call;
  const folder = action.kind === 'DEPOT_EMAIL';
  const back = () => frame.go({ name: 'verifier', id: action.id });

  const save = async () => {
    setMessage(null);
    const s = checkText('messageLine', { min: 1, max: 200 }, subject);
    const t = checkText('messageBody', { min: 1, max: 20_000 }, text);
    setErrors({ subject: s.ok ? undefined : s.error, text: t.ok ? undefined : t.error });
    if (!s.ok || !t.ok) return;
    if (folder && countMarkers(t.value ?? '') !== 1) {
      setMessage(MARKER_REFUSED);
      return;
    }
    await call.run(() => frame.core.api.adjustAction(action.id, s.value ?? '', t.value ?? ''), back);
  };

  return (
    <div className="frame-page action-page" data-screen="ajuster">
      <PageTitle>Ajuster le message</PageTitle>
      <p>Pour : {action.payload.to}</p>
      <Form
        className="action-adjust"
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy) void save();
        }}
      >
        <TextField label="Objet" value={subject} onChange={setSubject} error={errors.subject} />
        <TextArea label="Texte" rows={10} value={text} onChange={setText} error={errors.text} isRequired />
        {folder ? <p className="action-adjust__note">{MARKER_NOTE}</p> : null}
        {message ? <Message tone="warning">{message}</Message> : null}
        <Actions>
          <Button variant="primary" type="submit" isBusy={busy}>
            Enregistrer
          </Button>
          <Button variant="plain" onPress={back}>
            Retour
          </Button>
        </Actions>
      </Form>
    </div>
  );
}
