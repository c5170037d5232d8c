// Which of the three page layouts the current screen uses.
import type { Role } from './identity';
import type { Screen, ScreenName } from './screens';

export type FrameKind = 'shell' | 'entry' | 'column';
export type Layout = 'desktop' | 'mobile';

/** The window width from which the desktop layout shows the sidebar. */
export const SHELL_MIN_WIDTH = 1024;

const NEVER_IN_SHELL: ReadonlySet<ScreenName> = new Set([
  'chargement',
  'connexion',
  'inscription',
  'code-acces',
  'terrain',
  'terrain-mission',
]);
const ENTRY_SCREENS: ReadonlySet<ScreenName> = new Set(['connexion', 'inscription', 'code-acces']);

function isFullJourney(screen: Screen): boolean {
  return screen.name === 'parcours' && screen.only === undefined;
}

export function frameKind(input: { layout: Layout; wide: boolean; role: Role | null; screen: Screen }): FrameKind {
  const { layout, wide, role, screen } = input;
  if (layout === 'desktop' && wide && role === 'ADMIN' && !NEVER_IN_SHELL.has(screen.name) && !isFullJourney(screen)) {
    return 'shell';
  }
  if (ENTRY_SCREENS.has(screen.name) || isFullJourney(screen)) return 'entry';
  return 'column';
}
