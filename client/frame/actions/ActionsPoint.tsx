// The home's point for actions waiting for approval, with its way to the list.
import { Button, Card } from '../../ui';
import { useFrame } from '../FrameContext';
import './actions.css';

export const actionsToApproveTitle = (count: number): string =>
  count === 1 ? '1 action à valider' : `${count} actions à valider`;

export function ActionsPoint({ count }: { count: number }) {
  const { frame } = useFrame();
  if (count <= 0) return null;
  return (
    <Card className="action-point" label="Actions à valider">
      <h2 className="action-point__title">{actionsToApproveTitle(count)}</h2>
      <p className="action-point__text">Rien ne part sans votre accord.</p>
      <Button variant="primary" onPress={() => frame.go({ name: 'actions' })}>
        Voir
      </Button>
    </Card>
  );
}
