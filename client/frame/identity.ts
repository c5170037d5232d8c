// The signed-in identity (the answer of `me`) as the frame and its screens read it.
export type { Me as Identity, Role, TradePack as PackName } from '../core';
import type { TradePack as PackName } from '../core';

/** The organisation's trade pack, or null without one. */
export type TradePack = PackName | null;
