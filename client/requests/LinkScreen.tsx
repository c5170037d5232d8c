import { useEffect, useState } from 'react';
import { isApiError, type RequestLink } from '../core';
import { useCall, useFrame } from '../frame';
import { Actions, Button, Card, Message, PageTitle } from '../ui';
import { copied } from './senders';
import { ConfirmButtons, ConfirmQuestion, type Confirming } from './Confirmation';
import './requests.css';

export function LinkScreen() {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [link, setLink] = useState<RequestLink | null>(null);
  const [confirming, setConfirming] = useState<Confirming>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [identityMissing, setIdentityMissing] = useState(false);
  const first = useCall('general');
  const call = useCall('demandes');

  useEffect(() => {
    void first.read(() => api.requestLink(), setLink);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame]);

  const act = (run: () => Promise<RequestLink>, success: string) => {
    setInfo(null);
    setConfirming(null);
    return call.run(run, {
      done: (answer) => {
        setLink(answer);
        setIdentityMissing(false);
        setInfo(success);
      },
      failure: (error) => {
        if (isApiError(error) && error.code === 'IDENTITE_MANQUANTE') setIdentityMissing(true);
        return frame.core.errorMessage(error, 'demandes');
      },
    });
  };

  const completeIdentity = () =>
    call.run(
      () => api.me(),
      (me) => frame.go({ name: 'parcours', me, only: 'IDENTITY', then: { name: 'lien-demande' } }),
    );

  const busy = call.busy;
  const choices = {
    renew: {
      question: "L'ancien lien ne marchera plus : il faudra partager le nouveau. Continuer ?",
      yes: 'Oui, nouveau lien',
      run: () => void act(() => api.renewRequestLink(), 'Nouveau lien prêt.'),
    },
    revoke: {
      question: "La page n'acceptera plus de demandes. Continuer ?",
      yes: 'Oui, couper le lien',
      run: () => void act(() => api.revokeRequestLink(), 'Lien coupé.'),
    },
  };
  const active = link?.available && link.active;
  return (
    <div className="frame-page" data-screen="lien-demande">
      <PageTitle>Mon lien de demande</PageTitle>
      <p>
        Vos clients décrivent leur besoin sur une page à votre nom. Pelmar prépare la suite ; rien ne part sans vous.
      </p>
      {first.error ? <Message tone="warning">{first.error}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {info ? <Message tone="info">{info}</Message> : null}
      {link && !link.available ? <p>Pas encore disponible.</p> : null}
      {active && link.url ? (
        <Card>
          <p className="requests-address" aria-label="Votre lien">
            {link.url}
          </p>
        </Card>
      ) : null}
      {link?.available ? (
        <p className="requests-muted">
          Partagez-le sur votre site, par SMS ou WhatsApp. Dans votre catalogue, cochez « Visible sur mon lien de
          demande » pour les articles à proposer.
        </p>
      ) : null}
      <ConfirmQuestion confirming={confirming} {...choices} />
      <Actions>
        {identityMissing ? (
          <Button variant="primary" isDisabled={busy} onPress={() => void completeIdentity()}>
            Compléter mon entreprise
          </Button>
        ) : null}
        {link?.available && confirming === null ? (
          active ? (
            <>
              {!identityMissing && link.url ? (
                <Button
                  isDisabled={busy}
                  onPress={() => {
                    setInfo(null);
                    void call.run(() => copied(link.url!, 'Lien copié.'), setInfo);
                  }}
                >
                  Copier le lien
                </Button>
              ) : null}
              <Button isDisabled={busy} onPress={() => setConfirming('renew')}>
                Nouveau lien
              </Button>
              <Button isDisabled={busy} onPress={() => setConfirming('revoke')}>
                Couper le lien
              </Button>
            </>
          ) : !identityMissing ? (
            <Button
              variant="primary"
              isDisabled={busy}
              onPress={() => void act(() => api.renewRequestLink(), 'Votre lien est prêt.')}
            >
              Activer mon lien
            </Button>
          ) : null
        ) : null}
        <ConfirmButtons confirming={confirming} busy={busy} onCancel={() => setConfirming(null)} {...choices} />
        <Button variant="plain" onPress={() => frame.go({ name: 'demandes' })}>
          Retour
        </Button>
      </Actions>
    </div>
  );
}
