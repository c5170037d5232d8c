// The requests a page sends from now on to the paths that match, as a live list.
import type { Page } from '@playwright/test';

export function requestsTo(page: Page, method: string, path: RegExp): string[] {
  const sent: string[] = [];
  page.on('request', (request) => {
    const { pathname } = new URL(request.url());
    if (request.method() === method && path.test(pathname)) sent.push(`${method} ${pathname}`);
  });
  return sent;
}
