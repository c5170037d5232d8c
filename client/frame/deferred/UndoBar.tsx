// The strip at the bottom of the window: each waiting operation with its label and
// its cancel countdown, then the current notice. Closing the window while local operations wait asks first.
import { useSyncExternalStore } from 'react';
import { Button, Message, type Tone } from '../../ui';
import { cancelButtonLabel } from './countdown';
import type { DeferredOperations } from './DeferredOperations';
import { useLeaveWarning } from './useLeaveWarning';
import './undoBar.css';

export type NoticeView = { text: string; tone: Tone } | null;

export function UndoBar({
  deferred,
  notice,
  beside,
}: {
  deferred: DeferredOperations;
  notice: NoticeView;
  beside?: 'sidebar';
}) {
  const { entries, now } = useSyncExternalStore(deferred.subscribe, deferred.snapshot);
  useLeaveWarning(deferred);
  if (entries.length === 0 && !notice) return null;
  return (
    <div className={`undo-bar${beside === 'sidebar' ? ' undo-bar--shell' : ''}`} data-testid="undo-bar">
      {entries.map((entry) => (
        <div key={entry.id} className="undo-bar__entry" data-entry-id={entry.id}>
          <span className="undo-bar__label">{entry.label}</span>
          <Button variant="secondary" onPress={() => void deferred.cancel(entry.id)}>
            {cancelButtonLabel(entry.deadline, now)}
          </Button>
        </div>
      ))}
      {notice ? (
        <Message tone={notice.tone} className="undo-bar__notice">
          {notice.text}
        </Message>
      ) : null}
    </div>
  );
}
