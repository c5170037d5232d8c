import { useEffect, useState } from 'react';
import type { InboundAddress } from '../core';
import { useCall, useFrame } from '../frame';
import { Actions, Button, Card, Message, PageTitle, TextField } from '../ui';
import { copied, normaliseSenders } from './senders';
import { ConfirmButtons, ConfirmQuestion, type Confirming } from './Confirmation';
import './requests.css';

export function AddressScreen() {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [address, setAddress] = useState<InboundAddress | null>(null);
  const [senders, setSenders] = useState(['', '', '']);
  const [confirming, setConfirming] = useState<Confirming>(null);
  const [info, setInfo] = useState<string | null>(null);
  const first = useCall('general');
  const call = useCall('demandes');

  const show = (answer: InboundAddress) => {
    setAddress(answer);
    setSenders([0, 1, 2].map((i) => answer.senders[i] ?? ''));
  };

  useEffect(() => {
    void first.read(() => api.inboundAddress(), show);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame]);

  const act = (run: () => Promise<InboundAddress>, success: string) => {
    setInfo(null);
    setConfirming(null);
    return call.run(run, (answer) => {
      show(answer);
      setInfo(success);
    });
  };

  const saveSenders = () => {
    const typed = normaliseSenders(senders);
    if (!typed.ok) {
      setInfo(null);
      call.setError("Une des adresses n'est pas un email valable.");
      return;
    }
    void act(() => api.setInboundSenders(typed.senders), 'Adresses enregistrées.');
  };

  const copy = (text: string) => {
    setInfo(null);
    void call.run(() => copied(text, 'Adresse copiée.'), setInfo);
  };

  const busy = call.busy;
  const choices = {
    renew: {
      question: "L'ancienne adresse ne marchera plus. Continuer ?",
      yes: 'Oui, nouvelle adresse',
      run: () => void act(() => api.renewInboundAddress(), 'Nouvelle adresse prête.'),
    },
    revoke: {
      question: 'Plus aucun email ne sera reçu à cette adresse. Continuer ?',
      yes: "Oui, couper l'adresse",
      run: () => void act(() => api.revokeInboundAddress(), 'Adresse coupée.'),
    },
  };
  return (
    <div className="frame-page" data-screen="adresse-transfert">
      <PageTitle>Mon adresse de transfert</PageTitle>
      <p>
        Transférez à cette adresse un email reçu d'un client : il arrive dans vos demandes, prêt à être lu. Rien ne part
        sans vous.
      </p>
      {first.error ? <Message tone="warning">{first.error}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {info ? <Message tone="info">{info}</Message> : null}
      {address && !address.available ? <p>Pas encore disponible.</p> : null}
      {address?.address ? (
        <Card>
          <p className="requests-address" aria-label="Votre adresse de transfert">
            {address.address}
          </p>
          {confirming === null ? (
            <Button isDisabled={busy} onPress={() => copy(address.address!)}>
              Copier l'adresse
            </Button>
          ) : null}
          <ol>
            <li>Ouvrez l'email du client dans votre messagerie.</li>
            <li>Choisissez « Transférer ».</li>
            <li>Mettez cette adresse comme destinataire, puis envoyez.</li>
          </ol>
          <p className="requests-muted">
            30 emails par jour au plus. Les pièces jointes restent dans votre messagerie.
          </p>
        </Card>
      ) : null}
      {address?.available ? (
        <Card label="Emails autorisés à transférer">
          <h2 className="requests-heading">Emails autorisés à transférer</h2>
          <p className="requests-muted">
            Votre email de connexion est toujours accepté. Ajoutez jusqu'à 3 autres adresses (par exemple votre adresse
            pro). Les emails venus d'ailleurs sont écartés.
          </p>
          {senders.map((value, index) => (
            <TextField
              key={index}
              label={`Adresse autorisée ${index + 1}`}
              type="email"
              value={value}
              maxLength={254}
              isDisabled={busy}
              onChange={(typed) => setSenders((all) => all.map((v, i) => (i === index ? typed : v)))}
            />
          ))}
          <Button isDisabled={busy} onPress={saveSenders}>
            Enregistrer les adresses
          </Button>
        </Card>
      ) : null}
      <ConfirmQuestion confirming={confirming} {...choices} />
      <Actions>
        {address?.available && confirming === null ? (
          address.address ? (
            <>
              <Button isDisabled={busy} onPress={() => setConfirming('renew')}>
                Nouvelle adresse
              </Button>
              <Button isDisabled={busy} onPress={() => setConfirming('revoke')}>
                Couper l'adresse
              </Button>
            </>
          ) : (
            <Button
              variant="primary"
              isDisabled={busy}
              onPress={() => void act(() => api.renewInboundAddress(), 'Votre adresse est prête.')}
            >
              Créer mon adresse
            </Button>
          )
        ) : null}
        <ConfirmButtons confirming={confirming} busy={busy} onCancel={() => setConfirming(null)} {...choices} />
        <Button variant="plain" onPress={() => frame.go({ name: 'demandes' })}>
          Retour
        </Button>
      </Actions>
    </div>
  );
}
