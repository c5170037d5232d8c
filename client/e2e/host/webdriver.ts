// A minimal W3C WebDriver client for driving the real desktop host through WebKitWebDriver.
import { spawn, type ChildProcess } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const repoRoot = resolve(import.meta.dirname, '../../..');
export const automationHost =
  process.env.PELMAR_AUTOMATION_HOST ?? join(repoRoot, 'build/bin/pelmar-desktop-automation');

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => done(port));
    });
  });
}

export type Rect = { x: number; y: number; width: number; height: number };

/** An element of the page as WebDriver names it. */
export type ElementRef = { 'element-6066-11e4-a52e-4f735466cecf': string };
const elementId = (element: ElementRef): string => element['element-6066-11e4-a52e-4f735466cecf'];

/** One step of a pointer: the moves are from the in-view centre of `origin` when given. */
export type PointerStep =
  | { type: 'pointerMove'; x: number; y: number; origin?: ElementRef; duration?: number }
  | { type: 'pointerDown' | 'pointerUp'; button: number };

/** A WebDriver failure, with the error code the protocol gives ("no such element", …). */
export class WebDriverError extends Error {
  constructor(
    readonly code: string,
    message: string,
  ) {
    super(message);
  }
}

/** Key codes of WebDriver's keyboard; in one typing, a modifier's second press lets it go. */
export const KEYS = { control: '\uE009', backspace: '\uE003' } as const;

const NOT_YET = new Set([
  'no such element',
  'stale element reference',
  'element click intercepted',
  'element not interactable',
]);

export class WebDriverSession {
  constructor(
    private readonly base: string,
    readonly id: string,
  ) {}

  private async call<T>(method: string, path: string, body?: unknown): Promise<T> {
    const res = await fetch(`${this.base}/session/${this.id}${path}`, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = (await res.json()) as { value: T & { error?: string; message?: string } };
    if (!res.ok) {
      throw new WebDriverError(
        json.value?.error ?? 'unknown error',
        `WebDriver ${method} ${path}: ${json.value?.error} ${json.value?.message}`,
      );
    }
    return json.value;
  }

  findElement(using: 'css selector' | 'xpath', value: string): Promise<ElementRef> {
    return this.call('POST', '/element', { using, value });
  }
  findElements(using: 'css selector' | 'xpath', value: string): Promise<ElementRef[]> {
    return this.call('POST', '/elements', { using, value });
  }
  /** A click as the owner's pointer makes it, on the element's centre once scrolled into view. */
  click(element: ElementRef): Promise<void> {
    return this.call('POST', `/element/${elementId(element)}/click`, {});
  }
  /** Keys typed into the element, which takes the focus first. */
  sendKeys(element: ElementRef, text: string): Promise<void> {
    return this.call('POST', `/element/${elementId(element)}/value`, { text });
  }
  property<T>(element: ElementRef, name: string): Promise<T> {
    return this.call('GET', `/element/${elementId(element)}/property/${name}`);
  }
  /** Where the element is on the page, in CSS pixels. */
  rect(element: ElementRef): Promise<Rect> {
    return this.call('GET', `/element/${elementId(element)}/rect`);
  }
  attribute(element: ElementRef, name: string): Promise<string | null> {
    return this.call('GET', `/element/${elementId(element)}/attribute/${name}`);
  }
  /** One pointer (a mouse) taking the steps in order, then let go. */
  async pointer(steps: PointerStep[]): Promise<void> {
    await this.call('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'souris', parameters: { pointerType: 'mouse' }, actions: steps }],
    });
    await this.call('DELETE', '/actions');
  }
  refresh(): Promise<void> {
    return this.call('POST', '/refresh', {});
  }

  url(): Promise<string> {
    return this.call('GET', '/url');
  }
  title(): Promise<string> {
    return this.call('GET', '/title');
  }
  navigate(url: string): Promise<void> {
    return this.call('POST', '/url', { url });
  }
  execute<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.call('POST', '/execute/sync', { script, args });
  }
  executeAsync<T>(script: string, args: unknown[] = []): Promise<T> {
    return this.call('POST', '/execute/async', { script, args });
  }
  windowRect(): Promise<Rect> {
    return this.call('GET', '/window/rect');
  }
  setWindowRect(rect: Partial<Rect>): Promise<Rect> {
    return this.call('POST', '/window/rect', rect);
  }
  /** Runs `script` inside the document of the frame element matching `selector`. */
  async executeInFrame<T>(selector: string, script: string): Promise<T> {
    await this.call('POST', '/frame', { id: await this.findElement('css selector', selector) });
    try {
      return await this.execute<T>(script);
    } finally {
      await this.call('POST', '/frame/parent', {});
    }
  }
  async screenshot(): Promise<Buffer> {
    return Buffer.from(await this.call<string>('GET', '/screenshot'), 'base64');
  }
  /** Closes the window `main`; the host process ends once the page has written its waiting saves. */
  async closeWindow(): Promise<void> {
    await this.call('DELETE', '/window').catch(() => undefined);
  }
  async waitFor<T>(script: string, ok: (v: T) => boolean, timeoutMs = 15_000): Promise<T> {
    return this.until(() => this.execute<T>(script), ok, script, timeoutMs);
  }

  /**
   * Reads `read` again until `ok` holds. A read that fails because the page is not there yet
   * (no such element, one gone stale, one covered or not yet usable) counts as not yet.
   */
  async until<T>(read: () => Promise<T>, ok: (v: T) => boolean, what: string, timeoutMs = 15_000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      let last: string;
      try {
        const value = await read();
        if (ok(value)) return value;
        last = JSON.stringify(value);
      } catch (error) {
        if (!(error instanceof WebDriverError) || !NOT_YET.has(error.code)) throw error;
        last = error.message;
      }
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${last}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
}

/**
 * Makes a recorder the desktop's default program for web, mail and telephone addresses in
 * the per-user folders `home` gives the host, so that what the host hands on is written
 * down, one address a line, and no real program ever starts.
 */
function installOutsideOpener(home: string): string {
  const record = join(home, 'opened-outside.txt');
  const opener = join(home, 'open-outside');
  writeFileSync(opener, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  chmodSync(opener, 0o755);
  const schemes = ['http', 'https', 'mailto', 'tel'].map((s) => `x-scheme-handler/${s}`);
  mkdirSync(join(home, 'data/applications'), { recursive: true });
  writeFileSync(
    join(home, 'data/applications/pelmar-test-opener.desktop'),
    `[Desktop Entry]\nType=Application\nName=Ouverture enregistrée\nNoDisplay=true\nExec=${opener} %u\nMimeType=${schemes.join(';')};\n`,
  );
  mkdirSync(join(home, 'config'), { recursive: true });
  writeFileSync(
    join(home, 'config/mimeapps.list'),
    `[Default Applications]\n${schemes.map((s) => `${s}=pelmar-test-opener.desktop`).join('\n')}\n`,
  );
  return record;
}

/**
 * One WebKitWebDriver process with its own per-user data folders for the host. Given a service
 * URL, every host it opens calls that service instead of the one the interface was built with.
 */
export class HostDriver {
  private driver: ChildProcess | null = null;
  private base = '';
  readonly home = mkdtempSync(join(tmpdir(), 'pelmar-host-'));
  private readonly openedRecord = installOutsideOpener(this.home);

  /** The addresses the host gave the desktop's default programs, in order, once there are at least `count`. */
  async openedOutside(count = 0, timeoutMs = 15_000): Promise<string[]> {
    const read = () =>
      existsSync(this.openedRecord) ? readFileSync(this.openedRecord, 'utf8').split('\n').filter(Boolean) : [];
    const until = Date.now() + timeoutMs;
    while (read().length < count && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
    return read();
  }

  private readonly hostArgs: string[];

  constructor({ serviceUrl }: { serviceUrl?: string } = {}) {
    this.hostArgs = serviceUrl === undefined ? [] : [`--service-origin=${serviceUrl}`];
  }

  async start(): Promise<void> {
    const port = await freePort();
    this.base = `http://127.0.0.1:${port}`;
    this.driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: {
        ...process.env,
        XDG_DATA_HOME: join(this.home, 'data'),
        XDG_CACHE_HOME: join(this.home, 'cache'),
        XDG_CONFIG_HOME: join(this.home, 'config'),
        // No shader cache written behind the tests' backs.
        MESA_SHADER_CACHE_DISABLE: 'true',
      },
    });
    const until = Date.now() + 10_000;
    while (Date.now() < until) {
      try {
        if ((await fetch(`${this.base}/status`)).ok) return;
      } catch {
        /* not listening yet */
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    throw new Error('WebKitWebDriver did not start');
  }

  async open(): Promise<WebDriverSession> {
    const res = await fetch(`${this.base}/session`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: automationHost, args: this.hostArgs } } },
      }),
    });
    const json = (await res.json()) as { value: { sessionId: string; message?: string } };
    if (!res.ok) throw new Error(`cannot open the host: ${json.value.message}`);
    return new WebDriverSession(this.base, json.value.sessionId);
  }

  /**
   * Closes the window as the owner would and waits for the host to end by itself: ending
   * the session earlier would kill a host still waiting for the page's saves.
   */
  async closeAndEnd(session: WebDriverSession, timeoutMs = 10_000): Promise<void> {
    await session.closeWindow();
    const until = Date.now() + timeoutMs;
    while (this.hostProcesses().length > 0) {
      if (Date.now() > until) throw new Error('the host did not end after its window closed');
      await new Promise((r) => setTimeout(r, 20));
    }
    await this.end(session);
  }

  /** Host processes the driver started that still run (an ended one waiting to be reaped does not count). */
  private hostProcesses(): number[] {
    const driverPid = this.driver?.pid;
    if (driverPid === undefined) return [];
    const running: number[] = [];
    for (const entry of readdirSync('/proc')) {
      if (!/^\d+$/.test(entry)) continue;
      let stat: string;
      try {
        stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      } catch {
        continue; // ended meanwhile
      }
      // "pid (name) state ppid …": the name may hold spaces and parentheses.
      const [state, ppid] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(ppid) === driverPid && state !== 'Z') running.push(Number(entry));
    }
    return running;
  }

  async end(session: WebDriverSession): Promise<void> {
    await fetch(`${this.base}/session/${session.id}`, { method: 'DELETE' }).catch(() => undefined);
  }

  async stop(): Promise<void> {
    const driver = this.driver;
    this.driver = null;
    if (driver && driver.exitCode === null) {
      const exited = new Promise((done) => driver.once('exit', done));
      driver.kill();
      await Promise.race([exited, new Promise((done) => setTimeout(done, 5_000))]);
    }
    try {
      rmSync(this.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch {
      // A web process still finishing its writes: a temporary folder left behind is harmless.
    }
  }
}
