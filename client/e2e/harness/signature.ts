// A signature drawn with the mouse on the signature step.
import { expect, type Page } from '@playwright/test';

/**
 * One stroke across the drawing frame, from left to right, up and down. The step shows the
 * owner's stamp above the frame once it has been read and decoded, which moves the frame down:
 * the stroke starts only when the stamp is in place, so it lands where the frame stays.
 */
export async function drawSignature(page: Page): Promise<void> {
  await expect
    .poll(() =>
      page
        .getByRole('img', { name: 'Tampon de votre entreprise' })
        .evaluate((img: HTMLImageElement) => (img.complete ? img.naturalWidth : 0)),
    )
    .toBeGreaterThan(0);
  const frame = page.getByRole('img', { name: 'Zone de signature' });
  const box = (await frame.boundingBox())!;
  await page.mouse.move(box.x + box.width * 0.1, box.y + box.height * 0.6);
  await page.mouse.down();
  for (let i = 1; i <= 40; i++) {
    await page.mouse.move(box.x + box.width * (0.1 + i * 0.02), box.y + box.height * (0.5 + 0.25 * Math.sin(i / 3)));
  }
  await page.mouse.up();
  // Where the frame is after the stroke: had it moved, the ink would have fallen outside it.
  expect(await frame.boundingBox()).toEqual(box);
}
