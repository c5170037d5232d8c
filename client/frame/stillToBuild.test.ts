import { describe, expect, it } from 'vitest';
import { BUILT_SCREENS, STILL_TO_BUILD } from './stillToBuild';
import { SCREEN_NAMES } from './screens';

describe('screens still to build', () => {
  it('every screen is either built or listed as still to build, never both', () => {
    expect([...BUILT_SCREENS, ...STILL_TO_BUILD].sort()).toEqual([...SCREEN_NAMES].sort());
  });
});
