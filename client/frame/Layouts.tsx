import { useRef, type ReactNode } from 'react';
import { useFrame } from './FrameContext';
import { useScreenFocus } from './useScreenFocus';
import { Sidebar } from './Sidebar';
import { BrandHeader, BrandMark } from './Brand';
import { UndoBar } from './deferred/UndoBar';
import './frame.css';

/** The strip of deferred operations with the notice below them; beside the sidebar in the shell. */
function NoticeStrip() {
  const { frame, state, kind } = useFrame();
  return <UndoBar deferred={frame.deferred} notice={state.notice} beside={kind === 'shell' ? 'sidebar' : undefined} />;
}

/** The page layout of the current frame kind around the screen. */
export function FrameLayout({ children }: { children: ReactNode }) {
  const { kind, state } = useFrame();
  const main = useRef<HTMLElement>(null);
  useScreenFocus(main, state.nav.generation);
  // The strip has a row of its own under the page (right of the sidebar in the shell): it takes
  // room from the page instead of lying over its fields.
  if (kind === 'shell') {
    return (
      <div className="layout-shell" data-frame-kind="shell">
        <Sidebar />
        <main ref={main} className="layout-shell__main">
          <div className="layout-shell__page">{children}</div>
        </main>
        <NoticeStrip />
      </div>
    );
  }
  if (kind === 'entry') {
    return (
      <div className="layout-frame">
        <div className="layout-frame__page layout-entry" data-frame-kind="entry">
          <main ref={main} className="layout-entry__column">
            <div className="layout-entry__logo">
              <BrandMark size={44} />
              <span className="layout-entry__word">Pelmar</span>
            </div>
            {children}
          </main>
        </div>
        <NoticeStrip />
      </div>
    );
  }
  return (
    <div className="layout-frame">
      <div className="layout-frame__page layout-column" data-frame-kind="column">
        <header className="layout-column__header">
          <BrandHeader />
        </header>
        <main ref={main} className="layout-column__main">
          {children}
        </main>
      </div>
      <NoticeStrip />
    </div>
  );
}
