import { useState } from 'react';
import { Form } from 'react-aria-components';
import { Button, Message, PageTitle, TextField } from '../../ui';
import { useFrame } from '../FrameContext';
import { useCall } from '../useCall';
import { EntrySubmit } from './EntrySubmit';
import './signin.css';

export function PairingScreen() {
  const { frame } = useFrame();
  const [code, setCode] = useState('');
  const call = useCall('acces');
  const ready = code.trim() !== '';

  return (
    <div className="entry-page" data-screen="code-acces">
      <PageTitle>J'ai un code d'accès</PageTitle>
      <Form
        className="entry-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (!ready || call.busy) return;
          void call.run(
            () => frame.core.api.pair(code),
            () => frame.loadHome(),
          );
        }}
      >
        <p className="entry-form__text">Votre responsable vous a donné un code de 8 caractères.</p>
        <TextField
          label="Code d'accès"
          size={8}
          name="access-code"
          autoComplete="one-time-code"
          value={code}
          onChange={setCode}
          isRequired
          autoFocus
          maxLength={20}
        />
        {call.error ? <Message tone="warning">{call.error}</Message> : null}
        <EntrySubmit missing={ready ? null : "Saisissez le code d'accès reçu."} busy={call.busy}>
          Me connecter
        </EntrySubmit>
      </Form>
      <Button variant="plain" onPress={() => frame.go({ name: 'connexion' })}>
        Retour
      </Button>
    </div>
  );
}
