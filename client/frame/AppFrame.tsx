// The root of the interface: builds the frame controller, follows the window width,
// and renders the current screen inside the layout of its frame kind.
import { useEffect, useLayoutEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { FrameController } from './FrameController';
import { browserEnvironment } from './frameEnvironment';
import { FrameContext, type FrameValue } from './FrameContext';
import { FrameLayout } from './Layouts';
import { ScreenView } from './ScreenView';
import { PaletteReserved } from './PaletteReserved';
import { frameKind, type Layout } from './frameKind';
import { useWideWindow } from './useWideWindow';
import { BusyPage } from './BusyPage';
import { markFirstScreen } from './startupMarks';
import type { FrameCore } from './ports';
import type { Program } from './areas';

export type AppFrameProps = {
  core: FrameCore;
  /** The feature areas joined: every screen, the openings, what the frame reads of them. */
  program: Program;
  layout?: Layout;
  mayDownload?: boolean;
  formatTime(ms: number, timeZone: string | undefined): string;
};

export function AppFrame(props: AppFrameProps) {
  // One controller per mount: a frame torn down while its start-up is under way closes
  // the session that start-up opens (React's strict mode mounts twice in development).
  const [frame, setFrame] = useState<FrameController | null>(null);
  useEffect(() => {
    const controller = new FrameController(props.core, browserEnvironment(), props.program);
    setFrame(controller);
    void controller.start();
    return () => controller.dispose();
  }, [props.core, props.program]);
  return frame ? <MountedFrame {...props} frame={frame} /> : <BusyPage />;
}

function MountedFrame({
  frame,
  program,
  layout = 'mobile',
  mayDownload = true,
  formatTime,
}: AppFrameProps & { frame: FrameController }) {
  const state = useSyncExternalStore(frame.subscribe, frame.getState);
  const wide = useWideWindow();

  const kind = frameKind({ layout, wide, role: state.identity?.role ?? null, screen: state.nav.screen });

  // Layout effects run at the commit, before the browser paints it.
  const screenName = state.nav.screen.name;
  useLayoutEffect(() => {
    if (screenName !== 'chargement') markFirstScreen(screenName);
  }, [screenName]);

  // Leaving the shell closes the palette.
  useEffect(() => {
    if (kind !== 'shell' && state.paletteOpen) frame.setPaletteOpen(false);
  }, [kind, state.paletteOpen, frame]);

  // Ctrl K / ⌘K (without Alt) opens the palette in the shell, unless the feedback dialog is open.
  useEffect(() => {
    if (kind !== 'shell') return;
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'k') {
        if (frame.getState().feedbackOpen) return;
        event.preventDefault();
        frame.setPaletteOpen(true);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [kind, frame]);

  const timeZone = state.identity?.organization.timeZone;
  const value = useMemo<FrameValue>(
    () => ({
      frame,
      state,
      kind,
      screens: program.screens,
      mayDownload,
      offline: frame.offline,
      formatTime: (ms) => formatTime(ms, timeZone),
    }),
    [frame, state, kind, program.screens, mayDownload, formatTime, timeZone],
  );

  return (
    <FrameContext.Provider value={value}>
      <FrameLayout>
        <ScreenView key={state.nav.generation} />
      </FrameLayout>
      <PaletteReserved />
    </FrameContext.Provider>
  );
}
