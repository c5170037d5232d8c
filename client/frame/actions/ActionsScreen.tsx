// "À valider": the actions waiting for the owner's approval, then the sendings that failed.
import { useEffect, useState } from 'react';
import { Actions, Button, Card, Message, PageTitle } from '../../ui';
import { useFrame } from '../FrameContext';
import type { Action, ActionList } from './actionContract';
import { describeAction, failureHint, failureReason } from './actionTexts';
import { useCall } from '../useCall';
import './actions.css';

export function ActionsScreen() {
  const { frame, state, kind } = useFrame();
  const api = frame.core.api;
  const [list, setList] = useState<ActionList | null>(null);
  const call = useCall('general');
  const { busy, error } = call;

  const load = () => call.read(() => api.actions(), setList);

  useEffect(() => {
    void load();
    // Read again whenever the refresh counter moves.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [state.refresh]);

  const prepareAgain = async (action: Action) => {
    const answer = await call.run(() => api.prepareAgain(action.id));
    if (!answer) return;
    await load();
  };

  const pending = list ? list.toApprove.filter((a) => a.status === 'PENDING_APPROVAL') : [];
  return (
    <div className="frame-page action-page" data-screen="actions">
      <PageTitle>À valider</PageTitle>
      <p className="action-page__lead">Rien ne part sans votre accord.</p>
      {list && pending.length === 0 ? <p className="action-page__empty">Rien à valider pour l'instant.</p> : null}
      {pending.length ? (
        <ul className="action-list" aria-label="Envois à valider">
          {pending.map((action) => (
            <li key={action.id}>
              <Button className="action-list__open" onPress={() => frame.go({ name: 'verifier', id: action.id })}>
                {describeAction(action)}
              </Button>
            </li>
          ))}
        </ul>
      ) : null}
      {list?.failed.map((action) => {
        const hint = failureHint(action);
        return (
          <Card key={action.id} className="action-failed" label={describeAction(action)}>
            <p className="action-failed__what">{describeAction(action)}</p>
            <p className="action-failed__why">{failureReason(action.outcome)}</p>
            {hint !== null ? <p className="action-failed__hint">{hint}</p> : null}
            {action.kind === 'EMAIL' ? (
              <Actions>
                <Button isDisabled={busy} onPress={() => void prepareAgain(action)}>
                  Préparer à nouveau
                </Button>
              </Actions>
            ) : null}
          </Card>
        );
      })}
      {error ? <Message tone="warning">{error}</Message> : null}
      {kind !== 'shell' ? (
        <Actions>
          <Button variant="plain" onPress={() => void frame.loadHome()}>
            Retour à l'accueil
          </Button>
        </Actions>
      ) : null}
    </div>
  );
}
