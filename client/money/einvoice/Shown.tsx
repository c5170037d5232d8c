import { Message, StatusLine } from '../../ui';
import type { ShownTone } from './receivedText';

/** A state text in its tone: a blocked one as a warning, the others as a status line. */
export function Shown({ tone, children }: { tone: ShownTone; children: string }) {
  return tone === 'warning' ? (
    <Message tone="warning">{children}</Message>
  ) : (
    <StatusLine tone={tone}>{children}</StatusLine>
  );
}
