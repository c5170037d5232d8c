// The two confirmations of an address or a link (a new one, or cutting it): the question,
// then its "Oui, …" button and "Annuler".
import { Button, Message } from '../ui';

export type Confirming = 'renew' | 'revoke' | null;
export type Confirmable = { question: string; yes: string; run: () => void };

export function ConfirmQuestion({ confirming, renew, revoke }: { confirming: Confirming } & Choices) {
  if (confirming === null) return null;
  return <Message tone="pending">{(confirming === 'renew' ? renew : revoke).question}</Message>;
}

type Choices = { renew: Confirmable; revoke: Confirmable };

export function ConfirmButtons({
  confirming,
  busy,
  renew,
  revoke,
  onCancel,
}: { confirming: Confirming; busy: boolean; onCancel: () => void } & Choices) {
  if (confirming === null) return null;
  const shown = confirming === 'renew' ? renew : revoke;
  return (
    <>
      <Button variant={confirming === 'renew' ? 'primary' : 'danger'} isDisabled={busy} onPress={shown.run}>
        {shown.yes}
      </Button>
      <Button onPress={onCancel}>Annuler</Button>
    </>
  );
}
