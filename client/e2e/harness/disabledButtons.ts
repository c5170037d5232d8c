import type { Page } from '@playwright/test';

/**
 * The disabled buttons on the page that do not say why: each must name, in its
 * `aria-describedby`, a visible line with text. A button busy with its own call is left out
 * (its busy state says it), and so are buttons out of view (display none).
 */
export async function disabledWithoutReason(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const silent: string[] = [];
    for (const button of document.querySelectorAll<HTMLButtonElement>('button:disabled')) {
      if (button.dataset.busy === 'true' || !button.checkVisibility()) continue;
      const lines = (button.getAttribute('aria-describedby') ?? '')
        .split(/\s+/)
        .map((id) => (id === '' ? null : document.getElementById(id)))
        .filter((line): line is HTMLElement => line !== null && line.checkVisibility());
      if (!lines.some((line) => (line.textContent ?? '').trim() !== '')) {
        silent.push(button.textContent?.trim() || button.getAttribute('aria-label') || button.outerHTML.slice(0, 80));
      }
    }
    return silent;
  });
}
