import { useState } from 'react';
import { Form } from 'react-aria-components';
import { Button, Message, PageTitle, TextField } from '../../ui';
import { useFrame } from '../FrameContext';
import { useCall } from '../useCall';
import { EntrySubmit } from './EntrySubmit';
import { isEmailAddress } from '../coreBindings';
import './signin.css';

export function SignUpScreen() {
  const { frame } = useFrame();
  const [organizationName, setOrganizationName] = useState('');
  const [displayName, setDisplayName] = useState('');
  const [email, setEmail] = useState('');
  const call = useCall('general');
  const ready = organizationName.trim() !== '' && displayName.trim() !== '' && isEmailAddress(email);

  return (
    <div className="entry-page" data-screen="inscription">
      <PageTitle>Créer mon compte</PageTitle>
      <Form
        className="entry-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (!ready || call.busy) return;
          void call.run(
            () => frame.core.api.signup({ organizationName, displayName, email }),
            () => frame.go({ name: 'connexion', email, codeSent: true }),
          );
        }}
      >
        <TextField
          label="Nom de votre entreprise"
          name="organization"
          autoComplete="organization"
          value={organizationName}
          onChange={setOrganizationName}
          isRequired
          autoFocus
        />
        <TextField
          label="Votre prénom"
          name="given-name"
          autoComplete="given-name"
          value={displayName}
          onChange={setDisplayName}
          isRequired
        />
        <TextField
          label="Votre email"
          size={30}
          type="email"
          name="email"
          autoComplete="email"
          value={email}
          onChange={setEmail}
          isRequired
        />
        {call.error ? <Message tone="warning">{call.error}</Message> : null}
        <EntrySubmit
          missing={ready ? null : 'Remplissez les trois champs, avec une adresse email valable.'}
          busy={call.busy}
        >
          Créer mon compte
        </EntrySubmit>
      </Form>
      <Button variant="plain" onPress={() => frame.go({ name: 'connexion' })}>
        J'ai déjà un compte
      </Button>
    </div>
  );
}
