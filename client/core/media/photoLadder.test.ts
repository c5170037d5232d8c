import { describe, expect, it } from 'vitest';
import { climbDown, scaledSize, type LadderRung } from './photoLadder';

const KiB = 1024;

/** An encoder whose rungs weigh the given sizes, recording the rungs it was asked for. */
function encoder(sizes: (number | null)[]) {
  const asked: LadderRung[] = [];
  const encode = async (rung: LadderRung) => {
    const size = sizes[asked.length];
    asked.push(rung);
    return size === null || size === undefined ? null : { size, rung };
  };
  return { encode, asked };
}

describe('the photo ladder', () => {
  it.each([
    ['a first rung of 300 KiB is sent at once', [300 * KiB], { side: 1600, quality: 0.8 }, 1],
    ['a third rung within 450 KiB stops there', [900 * KiB, 700 * KiB, 450 * KiB], { side: 1280, quality: 0.7 }, 3],
    [
      'none within 450 KiB: the smallest of the four',
      [900 * KiB, 800 * KiB, 600 * KiB, 500 * KiB],
      { side: 1024, quality: 0.6 },
      4,
    ],
    [
      'the smallest is not always the last',
      [900 * KiB, 480 * KiB, 600 * KiB, 500 * KiB],
      { side: 1600, quality: 0.7 },
      4,
    ],
  ])('%s', async (_name, sizes, rung, calls) => {
    const { encode, asked } = encoder(sizes);
    expect((await climbDown(encode))?.rung).toEqual(rung);
    expect(asked).toHaveLength(calls);
  });

  it('gives nothing when the smallest rung is over 1.5 MiB, or when the device cannot encode', async () => {
    expect(await climbDown(encoder([2048 * KiB, 1900 * KiB, 1700 * KiB, 1.6 * 1024 * KiB]).encode)).toBeNull();
    const failing = encoder([900 * KiB, null]);
    expect(await climbDown(failing.encode)).toBeNull();
    expect(failing.asked).toHaveLength(2);
  });

  it.each([
    [4000, 3000, 1600, { width: 1600, height: 1200 }],
    [3000, 4000, 1280, { width: 960, height: 1280 }],
    [800, 600, 1600, { width: 800, height: 600 }],
    [10_000, 3, 1024, { width: 1024, height: 1 }],
  ])('scales %i × %i to %i at most', (width, height, side, expected) => {
    expect(scaledSize(width, height, side)).toEqual(expected);
  });
});
