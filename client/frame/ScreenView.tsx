// Renders the current screen record from the program's screens. Screens not built yet
// share one placeholder, with the back control their registration names.
import { backOf } from './areas';
import { BusyPage } from './BusyPage';
import { useFrame } from './FrameContext';
import { Placeholder } from './Placeholder';
import type { ScreenName, ScreenOf } from './screens';

export function ScreenView() {
  const { state } = useFrame();
  return <ScreenPage screen={state.nav.screen} />;
}

function ScreenPage<N extends ScreenName>({ screen }: { screen: ScreenOf<N> }) {
  const { frame, state, screens } = useFrame();
  const definition = screens[screen.name];
  if (definition.needsSession && !state.session) return <BusyPage />;
  if (definition.render) return definition.render(screen);
  const back = backOf(screens, screen);
  const onBack = back === null ? undefined : back === 'home' ? () => void frame.loadHome() : () => frame.go(back);
  return <Placeholder name={screen.name} onBack={onBack} />;
}
