import type { ReactNode } from 'react';
import { GridList, GridListItem } from 'react-aria-components';
import './ui.css';

export type ListEntry = { id: string; textValue: string; content: ReactNode; isDisabled?: boolean };

/**
 * A list the keyboard walks with the arrow keys (one tab stop, roving focus);
 * Enter or a click runs `onAction` for the entry.
 */
export function List({
  label,
  entries,
  onAction,
  emptyText,
}: {
  label: string;
  entries: readonly ListEntry[];
  onAction?: (id: string) => void;
  emptyText?: string;
}) {
  return (
    <GridList
      aria-label={label}
      className="ui-list"
      items={entries}
      disabledKeys={entries.filter((e) => e.isDisabled).map((e) => e.id)}
      onAction={onAction ? (key) => onAction(String(key)) : undefined}
      renderEmptyState={emptyText ? () => <p className="ui-list__empty">{emptyText}</p> : undefined}
    >
      {(entry) => (
        <GridListItem id={entry.id} textValue={entry.textValue} className="ui-list__item">
          {entry.content}
        </GridListItem>
      )}
    </GridList>
  );
}
