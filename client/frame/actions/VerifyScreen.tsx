// "Vérifier avant envoi": one action as it will leave, with its approval.
import { useEffect, useState } from 'react';
import { Actions, Button, Card, Message, PageTitle } from '../../ui';
import { useFrame } from '../FrameContext';
import type { ScreenOf } from '../screens';
import type { Action } from './actionContract';
import { attachmentLines, isAdjustable, recipientLine, textAsSent } from './actionTexts';
import { approve, nextSlotNotice, verifierFailure } from './approval';
import { slotText } from './slotText';
import { useCall } from '../useCall';
import './actions.css';

export const LINK_NO_LONGER_VALID = "Ce lien n'est plus valable : créez un nouveau lien depuis le dossier.";

export function VerifyScreen({ screen }: { screen: ScreenOf<'verifier'> }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [action, setAction] = useState<Action | null>(null);
  const [offerNextSlot, setOfferNextSlot] = useState(false);
  const call = useCall('general');
  // The approval has its own busy state: the other buttons only wait for it.
  const approval = useCall('general');
  const { busy, error: message, setError: setMessage } = call;

  const load = () => call.read(() => api.action(screen.id), setAction);

  useEffect(() => {
    void load();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [screen.id]);

  const runApproval = (shown: Action) => {
    setMessage(null);
    return approval.run(
      async () => {
        const approved = await approve(api, shown.id, shown.payloadSha256);
        // The strip belongs to the frame: the cancel stays offered even if the owner moved on meanwhile.
        if (approved.ok) frame.deferred.awaitAction(shown.id, { kind: 'approved' });
        return approved;
      },
      async (approved) => {
        if (approved.ok) return frame.go({ name: 'actions' });
        const failure = verifierFailure(approved.error);
        setMessage(failure.message);
        if (failure.offerNextSlot) setOfferNextSlot(true);
        if (failure.readAgain) await load();
      },
    );
  };
  const approving = approval.busy;

  const ignore = (shown: Action) =>
    call.run(
      () => api.rejectAction(shown.id),
      () => frame.go({ name: 'actions' }),
    );

  const proposeNext = (shown: Action) => {
    const requestId = shown.payload.requestId ?? '';
    return call.run(
      () => api.requestReplyNext(requestId, shown.id),
      (draft) => frame.go({ name: 'reponse-demande', id: requestId, initial: draft, notice: nextSlotNotice(draft) }),
    );
  };

  const linkGone = action?.kind === 'DEPOT_EMAIL' && action.linkUrl === null;
  const slot = action?.kind === 'REQUEST_REPLY' ? action.payload.slot : null;
  return (
    <div className="frame-page action-page" data-screen="verifier">
      <PageTitle>Vérifier avant envoi</PageTitle>
      {action ? (
        <Card className="action-check" label="Message">
          <dl className="action-check__lines">
            <dt>Pour :</dt>
            <dd>{recipientLine(action.payload)}</dd>
            <dt>Objet :</dt>
            <dd>{action.payload.subject}</dd>
            {attachmentLines(action).map((line) => (
              <Line key={line.label} label={line.label} value={line.value} />
            ))}
            {slot ? <Line label="Créneau proposé :" value={slotText(slot)} /> : null}
          </dl>
          {linkGone ? <Message tone="warning">{LINK_NO_LONGER_VALID}</Message> : null}
          <div className="action-check__text" data-testid="action-text">
            {textAsSent(action)}
          </div>
        </Card>
      ) : null}
      {message ? <Message tone="warning">{message}</Message> : null}
      {action ? (
        <Actions>
          {offerNextSlot && action.kind === 'REQUEST_REPLY' ? (
            <Button variant="primary" isBusy={busy} onPress={() => void proposeNext(action)}>
              Proposer le créneau suivant
            </Button>
          ) : linkGone ? null : (
            <Button variant="primary" isBusy={approving} isDisabled={busy} onPress={() => void runApproval(action)}>
              Valider et envoyer
            </Button>
          )}
          {isAdjustable(action) ? <Button onPress={() => frame.go({ name: 'ajuster', action })}>Ajuster</Button> : null}
          <Button isDisabled={busy || approving} onPress={() => void ignore(action)}>
            Ignorer
          </Button>
          <Button variant="plain" onPress={() => frame.go({ name: 'actions' })}>
            Retour
          </Button>
        </Actions>
      ) : (
        <Actions>
          <Button variant="plain" onPress={() => frame.go({ name: 'actions' })}>
            Retour
          </Button>
        </Actions>
      )}
    </div>
  );
}

function Line({ label, value }: { label: string; value: string }) {
  return (
    <>
      <dt>{label}</dt>
      <dd>{value}</dd>
    </>
  );
}
