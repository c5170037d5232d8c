// Moves between screens and their two return mechanisms. Pure: the frame holds the state.
import type { Screen, ScreenName } from './screens';

export type Navigation = {
  screen: Screen;
  /** Section names whose screens lead back to `reglages` instead (set by the settings list). */
  settingsReturn: ReadonlySet<string> | null;
  /** A screen to come back to instead of a list screen (a client page, the search, a request). */
  returnScreen: Screen | null;
  /** Increased by every move; navigation tokens compare against it. */
  generation: number;
};

export type MoveOptions = {
  /** A sidebar or palette choice: both return mechanisms are cleared before the move. */
  clearReturns?: boolean;
  /** Opened from the settings list: these sections come back to `reglages`. */
  settingsReturn?: readonly string[];
  /** Opened from a client page, the search or a request: lists come back to this screen. */
  returnScreen?: Screen;
};

const RETURNING_LISTS: ReadonlySet<ScreenName> = new Set([
  'devis',
  'factures',
  'dossiers',
  'missions',
  'documents',
  'recues',
]);
const CLEARS_RETURN_SCREEN: ReadonlySet<ScreenName> = new Set(['accueil', 'client', 'recherche', 'demandes']);

export function startNavigation(screen: Screen = { name: 'chargement' }): Navigation {
  return { screen, settingsReturn: null, returnScreen: null, generation: 0 };
}

/** The move to `next`, with the settings-return and return-screen rules applied. */
export function go(nav: Navigation, next: Screen, options: MoveOptions = {}): Navigation {
  let settingsReturn = options.clearReturns ? null : nav.settingsReturn;
  let returnScreen = options.clearReturns ? null : nav.returnScreen;
  let shown = next;

  if (settingsReturn?.has(next.name)) {
    shown = { name: 'reglages' };
    settingsReturn = null;
  } else if (returnScreen && RETURNING_LISTS.has(next.name)) {
    shown = returnScreen;
    returnScreen = null;
  }
  for (const name of [next.name, shown.name]) {
    if (name === 'accueil' || name === 'reglages') settingsReturn = null;
    if (CLEARS_RETURN_SCREEN.has(name)) returnScreen = null;
  }

  if (options.settingsReturn) settingsReturn = new Set(options.settingsReturn);
  if (options.returnScreen) returnScreen = options.returnScreen;

  return { screen: shown, settingsReturn, returnScreen, generation: nav.generation + 1 };
}

/** A screen refreshing its own record: no return rule, no new generation. */
export function replace(nav: Navigation, update: (current: Screen) => Screen): Navigation {
  return { ...nav, screen: update(nav.screen) };
}
