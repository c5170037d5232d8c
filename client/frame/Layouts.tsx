import type { ReactNode } from 'react';
import { useFrame } from './FrameContext';
import { Sidebar } from './Sidebar';
import { BrandHeader, BrandMark } from './Brand';
import { Message } from '../ui';
import './frame.css';

function NoticeStrip() {
  const { state } = useFrame();
  if (!state.notice) return null;
  return (
    <div className="notice-strip">
      <Message tone={state.notice.tone}>{state.notice.text}</Message>
    </div>
  );
}

/** The page layout of the current frame kind around the screen. */
export function FrameLayout({ children }: { children: ReactNode }) {
  const { kind } = useFrame();
  if (kind === 'shell') {
    return (
      <div className="layout-shell" data-frame-kind="shell">
        <Sidebar />
        <main className="layout-shell__main">
          <div className="layout-shell__page">{children}</div>
        </main>
        <NoticeStrip />
      </div>
    );
  }
  if (kind === 'entry') {
    return (
      <div className="layout-entry" data-frame-kind="entry">
        <main className="layout-entry__column">
          <div className="layout-entry__logo">
            <BrandMark size={44} />
            <span className="layout-entry__word">Pelmar</span>
          </div>
          {children}
        </main>
        <NoticeStrip />
      </div>
    );
  }
  return (
    <div className="layout-column" data-frame-kind="column">
      <header className="layout-column__header">
        <BrandHeader />
      </header>
      <main className="layout-column__main">{children}</main>
      <NoticeStrip />
    </div>
  );
}
