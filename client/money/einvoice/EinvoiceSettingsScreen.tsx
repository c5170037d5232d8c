import { useEffect, useState } from 'react';
import { formatInstantDate, formatInstantTime, serviceBaseUrl, type EinvoiceStatus } from '../../core';
import { BackButton, useCall, useFrame } from '../../frame';
import { Actions, Button, Dialog, Message, PageTitle } from '../../ui';
import { Shown } from './Shown';
import { activationUrlAllowed, CONNECTION_TEXT } from './receivedText';
import './einvoice.css';

const BLOCKED_TEXT: Record<string, string> = {
  SIRET_A_COMPLETER: "Vérifiez d'abord le SIRET de votre entreprise.",
  SIRET_CHANGE: "Le SIRET de votre entreprise a changé depuis l'activation. Contactez-nous pour brancher le nouveau.",
};

export function EinvoiceSettingsScreen() {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [status, setStatus] = useState<EinvoiceStatus | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [confirming, setConfirming] = useState(false);
  const reading = useCall('recues');
  const call = useCall('recues');

  const load = () => void reading.read(() => api.einvoiceStatus(), setStatus);
  useEffect(load, [frame, state.refresh]); // eslint-disable-line react-hooks/exhaustive-deps

  const act = (run: () => Promise<unknown>, done: string) =>
    call.run(run, () => {
      setNotice(done);
      load();
    });

  const activate = () =>
    call.run(
      () => api.einvoiceActivate(),
      ({ url }) => {
        if (!activationUrlAllowed(url, serviceBaseUrl)) {
          call.setError("L'activation n'est pas disponible pour l'instant.");
          return;
        }
        // A new window without access back to this one.
        window.open(url, '_blank', 'noopener,noreferrer');
        setNotice("Terminez l'inscription dans la page ouverte, puis revenez ici.");
        load();
      },
    );

  const connection = status?.state ?? 'AUCUN';
  const reconnect = connection === 'A_RECONNECTER' || connection === 'DEBRANCHE';
  const shown = status ? CONNECTION_TEXT[connection] : null;

  return (
    <div className="frame-page" data-screen="recues-reglage">
      <PageTitle>Factures électroniques</PageTitle>
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {notice ? <Message tone="info">{notice}</Message> : null}
      {status && connection === 'AUCUN' ? (
        <p>
          Depuis le 1er septembre 2026, vos fournisseurs peuvent vous envoyer leurs factures par voie électronique.
          Pelmar les reçoit pour vous.
        </p>
      ) : null}
      {shown && connection !== 'AUCUN' ? <Shown tone={shown.tone}>{shown.text}</Shown> : null}
      {connection === 'NON_INSCRIT' ? (
        <>
          <p>
            Vos factures arrivent aujourd'hui sur une autre plateforme. Les faire arriver dans Pelmar à partir
            d'aujourd'hui ?
          </p>
          <Button
            variant="primary"
            isDisabled={call.busy}
            onPress={() => void act(() => api.einvoiceDirectory(), "C'est fait : vos factures arriveront ici.")}
          >
            Les recevoir ici
          </Button>
        </>
      ) : null}
      {connection === 'ACTIF' && status?.lastSyncAt ? (
        <p>{`Dernière lecture : ${formatInstantDate(status.lastSyncAt, timeZone)} à ${formatInstantTime(status.lastSyncAt, timeZone)}`}</p>
      ) : null}
      {status?.blockedReason ? (
        <Message tone="pending">
          {BLOCKED_TEXT[status.blockedReason] ?? "L'activation n'est pas disponible pour l'instant."}
        </Message>
      ) : null}
      <Actions>
        {status?.blockedReason === 'SIRET_A_COMPLETER' && state.identity ? (
          <Button
            variant="secondary"
            onPress={() =>
              state.identity &&
              frame.go({ name: 'parcours', me: state.identity, only: 'IDENTITY', then: { name: 'recues-reglage' } })
            }
          >
            Vérifier mon SIRET
          </Button>
        ) : null}
        {status?.canActivate ? (
          <Button variant="primary" isDisabled={call.busy} onPress={() => void activate()}>
            {reconnect ? 'Reconnecter' : 'Activer mes factures électroniques'}
          </Button>
        ) : null}
        {connection === 'ACTIF' ? (
          <Button variant="secondary" onPress={() => frame.go({ name: 'declarations', back: 'recues-reglage' })}>
            Mes déclarations
          </Button>
        ) : null}
        {status && connection !== 'AUCUN' && !reconnect ? (
          <Button variant="plain" isDisabled={call.busy} onPress={() => setConfirming(true)}>
            Débrancher
          </Button>
        ) : null}
      </Actions>
      {status?.canActivate ? (
        <p className="einvoice-note">
          Vous allez créer votre accès chez SuperPDP, la plateforme officielle utilisée par Pelmar (2 minutes, pièce
          d'identité demandée).
        </p>
      ) : null}
      <Dialog
        title="Débrancher"
        isOpen={confirming}
        onClose={() => setConfirming(false)}
        actions={
          <>
            <Button
              variant="primary"
              onPress={() => {
                setConfirming(false);
                void act(() => api.einvoiceDisconnect(), 'Débranché.');
              }}
            >
              Débrancher
            </Button>
            <Button variant="secondary" onPress={() => setConfirming(false)}>
              Garder
            </Button>
          </>
        }
      >
        <p>
          Pelmar ne lira plus vos factures fournisseurs. Elles continueront d'arriver sur la plateforme officielle, et
          reviendront ici si vous rebranchez.
        </p>
      </Dialog>
      <BackButton onPress={() => frame.go({ name: 'recues' })} />
    </div>
  );
}
