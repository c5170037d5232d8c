import type { ReactNode } from 'react';
import './ui.css';

import type { Tone } from './tone';

export function Message({ tone, children, className }: { tone: Tone; children: ReactNode; className?: string }) {
  // A warning interrupts (alert); the other tones are announced politely.
  return (
    <div
      className={`ui-message ui-message--${tone}${className ? ` ${className}` : ''}`}
      role={tone === 'warning' ? 'alert' : 'status'}
      data-tone={tone}
    >
      {children}
    </div>
  );
}

/**
 * A short status line led by a coloured dot (green for ok, amber for pending); `muted` is a
 * quiet line of the same box, for a state that needs no attention.
 */
export function StatusLine({ tone, children }: { tone: Tone | 'muted'; children: ReactNode }) {
  return (
    <p className={`ui-status ui-status--${tone}`} data-tone={tone}>
      <span className="ui-status__dot" aria-hidden="true" />
      <span>{children}</span>
    </p>
  );
}
