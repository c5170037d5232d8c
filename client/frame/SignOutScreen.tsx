import { Actions, Button, Card, PageTitle } from '../ui';
import { useFrame } from './FrameContext';
import { logoutWarningText } from '../core';
import type { ScreenOf } from './screens';

export function SignOutScreen({ screen }: { screen: ScreenOf<'deconnexion'> }) {
  const { frame } = useFrame();
  return (
    <div className="frame-page" data-screen="deconnexion">
      <PageTitle>Me déconnecter ?</PageTitle>
      <Card>
        <p className="signout__text">{logoutWarningText(screen.pending)}</p>
        <Actions>
          <Button variant="primary" onPress={() => frame.go(screen.back)}>
            Rester
          </Button>
          <Button variant="danger" onPress={() => void frame.signOutNow()}>
            Me déconnecter quand même
          </Button>
        </Actions>
      </Card>
    </div>
  );
}
