// What a feature area hands the frame: its screens (the page, the back target, the sidebar
// section, whether it waits for the device session), the openings it offers every screen,
// and what the frame reads of its answers for its own state. The program's root joins the
// areas (client/app); the frame itself knows no area.
import type { ReactNode } from 'react';
import type { FrameAreas, FrameController } from './FrameController';
import type { FrameReadings, Openings } from './offers';
import type { Screen, ScreenName, ScreenOf, Section } from './screens';

/** Where a screen's own back or cancel control leads: `home` is the full home loading, null no control. */
export type Back = Screen | 'home' | null;

export type ScreenDefinition<N extends ScreenName> = {
  /** The sidebar entry shown as current. */
  section: Section | null;
  back: Back | ((screen: ScreenOf<N>) => Back);
  /** The busy page stands in until the user's device session is open. */
  needsSession?: boolean;
  /** The page for its record; absent while the screen is still to build (the shared placeholder stands in). */
  render?: (screen: ScreenOf<N>) => ReactNode;
};

/** Screens by name, each with its own record type. */
export type ScreenTable<N extends ScreenName = ScreenName> = { [K in N]: ScreenDefinition<K> };

/** What an area may offer besides its screens. */
export type AreaOffers = {
  openings?: (frame: FrameController) => Partial<Openings>;
  readings?: Partial<FrameReadings>;
};

export type Area<N extends ScreenName = ScreenName> = AreaOffers & {
  /** The folder it lives in, for the messages about the program's make-up. */
  name: string;
  screens: ScreenTable<N>;
};

/** One area's registration, typed from its screens' records and from what it offers. */
export function defineArea<N extends ScreenName, O extends AreaOffers>(
  area: O & { name: string; screens: ScreenTable<N> },
): O & Area<N> {
  return area;
}

/** The whole program: every screen, and what the frame asks of the areas. */
export type Program = FrameAreas & { screens: ScreenTable };

export function backOf<N extends ScreenName>(screens: ScreenTable, screen: ScreenOf<N>): Back {
  const back = screens[screen.name].back;
  return typeof back === 'function' ? back(screen) : back;
}

export function sectionOf(screens: ScreenTable, name: ScreenName): Section | null {
  return screens[name].section;
}

/** The screens that show the shared placeholder, derived from what is registered. */
export function stillToBuild(screens: ScreenTable): ScreenName[] {
  return (Object.keys(screens) as ScreenName[]).filter((name) => !screens[name].render);
}

/** Screen names registered by more than one area, with the areas: none in a sound program. */
export function registeredTwice(areas: readonly { name: string; screens: object }[]): string[] {
  const owner = new Map<string, string>();
  const twice: string[] = [];
  for (const area of areas) {
    for (const name of Object.keys(area.screens)) {
      const first = owner.get(name);
      if (first) twice.push(`${name}: ${first} and ${area.name}`);
      else owner.set(name, area.name);
    }
  }
  return twice;
}
