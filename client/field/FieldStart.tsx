// The field worker's first screen until the field application arrives: who is signed
// in, and the way out.
import { offlineLine, useFrame, type ScreenOf } from '../frame';
import { Button, PageTitle, StatusLine } from '../ui';

export function FieldStart({ screen }: { screen: ScreenOf<'terrain'> }) {
  const { frame, state, formatTime } = useFrame();
  return (
    <div className="frame-page field-start" data-screen="terrain">
      <PageTitle subtitle={screen.me.organization.name}>{screen.me.user.displayName}</PageTitle>
      {state.offlineSince !== null ? (
        <StatusLine tone="pending">{offlineLine(formatTime(state.offlineSince))}</StatusLine>
      ) : null}
      <Button onPress={() => void frame.signOut()}>Me déconnecter</Button>
    </div>
  );
}
