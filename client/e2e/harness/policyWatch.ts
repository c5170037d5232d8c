// Every breach of the content policy in a test's pages: the page's own
// `securitypolicyviolation` events and the browser's reports of content it refused.
import type { Browser, BrowserContext, ConsoleMessage } from '@playwright/test';

/** A breach as the page saw it: the directive it broke and what was refused. */
export type PolicyBreach = { directive: string; blocked: string; source: string };

const TAG = 'pelmar-policy-breach:';

// Runs in every page before the interface: hands each violation event to the console, where the
// test side reads it.
const LISTENER = `addEventListener('securitypolicyviolation', (e) => {
  console.error(${JSON.stringify(TAG)} + JSON.stringify({
    directive: e.effectiveDirective || e.violatedDirective,
    blocked: e.blockedURI,
    source: e.sourceFile + ':' + e.lineNumber + ':' + e.columnNumber,
  }));
}, true);`;

// Chromium's own words for refused content ("Refused to … because it violates the following
// Content Security Policy directive …").
const BROWSER_REPORT = /Content Security Policy/i;

export class PolicyWatch {
  private breaches: PolicyBreach[] = [];
  private reports: string[] = [];

  async watch(context: BrowserContext): Promise<void> {
    await context.addInitScript(LISTENER);
    context.on('console', (message: ConsoleMessage) => this.heard(message));
  }

  /** Watches also the contexts that the test opens on `browser`, until the returned function is called. */
  watchNewContexts(browser: Browser): () => void {
    const newContext = browser.newContext;
    browser.newContext = async (...args: Parameters<Browser['newContext']>) => {
      const context = await newContext.apply(browser, args);
      await this.watch(context);
      return context;
    };
    return () => {
      browser.newContext = newContext;
    };
  }

  /** The breaches seen so far. */
  seen(): { breaches: PolicyBreach[]; reports: string[] } {
    return { breaches: [...this.breaches], reports: [...this.reports] };
  }

  /** Takes the breaches seen so far, for a test that caused them on purpose. */
  take(): { breaches: PolicyBreach[]; reports: string[] } {
    const seen = this.seen();
    this.breaches = [];
    this.reports = [];
    return seen;
  }

  private heard(message: ConsoleMessage): void {
    const text = message.text();
    if (text.startsWith(TAG)) this.breaches.push(JSON.parse(text.slice(TAG.length)) as PolicyBreach);
    else if (BROWSER_REPORT.test(text)) this.reports.push(`${text} (${message.location().url})`);
  }
}
