import { useState } from 'react';
import { Form } from 'react-aria-components';
import { Actions, Button, Message, PageTitle, TextField } from '../../ui';
import { useFrame } from '../FrameContext';
import { useCall } from '../useCall';
import { EntrySubmit } from './EntrySubmit';
import { isEmailAddress } from '../coreBindings';
import type { ScreenOf } from '../screens';
import './signin.css';

export const CODE_SENT_TEXT = "Si un compte existe pour cet email, un code vient d'être envoyé.";

export function SignInScreen({ screen }: { screen: ScreenOf<'connexion'> }) {
  const { frame } = useFrame();
  const [step, setStep] = useState<'email' | 'code'>(screen.codeSent ? 'code' : 'email');
  const [email, setEmail] = useState(screen.email ?? '');
  const [code, setCode] = useState('');
  const call = useCall('connexion');

  const sendEmail = () =>
    call.run(
      () => frame.core.api.requestCode(email),
      () => {
        setCode('');
        setStep('code');
      },
    );
  const sendCode = () =>
    call.run(
      () => frame.core.api.verifyCode(email, code),
      () => frame.loadHome(),
    );

  const ready = step === 'email' ? isEmailAddress(email) : isEmailAddress(email) && code.trim() !== '';
  const missing = ready
    ? null
    : isEmailAddress(email)
      ? 'Saisissez le code reçu par email.'
      : 'Saisissez une adresse email valable.';

  return (
    <div className="entry-page" data-screen="connexion">
      <PageTitle>Me connecter</PageTitle>
      <Form
        className="entry-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (!ready || call.busy) return;
          void (step === 'email' ? sendEmail() : sendCode());
        }}
      >
        <TextField
          label="Votre email"
          size={30}
          type="email"
          name="email"
          autoComplete="email"
          value={email}
          onChange={setEmail}
          isRequired
          autoFocus={step === 'email'}
        />
        {step === 'code' ? (
          <>
            <p className="entry-form__text">{CODE_SENT_TEXT}</p>
            <TextField
              label="Code reçu par email"
              size={8}
              name="code"
              inputMode="numeric"
              autoComplete="one-time-code"
              value={code}
              onChange={setCode}
              isRequired
              autoFocus
            />
          </>
        ) : null}
        {call.error ? <Message tone="warning">{call.error}</Message> : null}
        <EntrySubmit missing={missing} busy={call.busy}>
          {step === 'email' ? 'Recevoir mon code' : 'Me connecter'}
        </EntrySubmit>
        {step === 'code' ? (
          <Button
            variant="plain"
            onPress={() => {
              call.setError(null);
              setStep('email');
            }}
          >
            Recevoir un nouveau code
          </Button>
        ) : null}
      </Form>
      <Actions>
        <Button variant="plain" onPress={() => frame.go({ name: 'inscription' })}>
          Créer mon compte
        </Button>
        <Button variant="plain" onPress={() => frame.go({ name: 'code-acces' })}>
          Je suis salarié : j'ai un code d'accès
        </Button>
      </Actions>
    </div>
  );
}
