import type { LucideIcon } from 'lucide-react';
import { Button, type ActionRank } from './Button';
import { Icon } from './Icon';
import { Actions } from './Page';

/** One button a page's decision gave: what it does, its text and its rank. */
export type RankedAction<A extends string> = { action: A; label: string; rank: ActionRank };

/**
 * A document's buttons in their order: the primary one busy while a call runs, the others
 * disabled meanwhile; the main actions carry an icon, the others are their text alone.
 */
export function RankedActions<A extends string>({
  primary,
  others,
  busy,
  icons,
  onPress,
}: {
  primary: RankedAction<A> | null;
  others: readonly RankedAction<A>[];
  busy: boolean;
  icons: Partial<Record<A, LucideIcon>>;
  onPress: Record<A, () => void>;
}) {
  const icon = (action: A) => {
    const glyph = icons[action];
    return glyph ? <Icon icon={glyph} /> : null;
  };
  return (
    <Actions>
      {primary ? (
        <Button rank={primary.rank} isBusy={busy} onPress={onPress[primary.action]}>
          {icon(primary.action)}
          {primary.label}
        </Button>
      ) : null}
      {others.map((b) => (
        <Button key={b.action} isDisabled={busy} rank={b.rank} onPress={onPress[b.action]}>
          {icon(b.action)}
          {b.label}
        </Button>
      ))}
    </Actions>
  );
}
