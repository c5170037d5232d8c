// Starts the real stand-in service for one test: its own data folder, its own port,
// test hooks on. It can be stopped and started again on the same port and data.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serviceBinary } from './paths';

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      probe.close(() => resolve(port));
    });
  });
}

/**
 * Makes and starts a service (with what depends on its address) again on another free port when
 * the port found free was taken meanwhile by another program: several test runs share the machine.
 */
export async function onFreePort<T>(make: () => Promise<T>): Promise<T> {
  for (let attempt = 1; ; attempt++) {
    try {
      return await make();
    } catch (error) {
      const taken = error instanceof Error && error.message.includes('cannot listen on');
      if (!taken || attempt >= 5) throw error;
    }
  }
}

export class TestService {
  private child: ChildProcess | null = null;
  private constructor(
    readonly port: number,
    readonly dataDir: string,
    private origin: string,
  ) {}

  get url(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  /** A service with a fresh data folder, on `port` or on a free one. */
  static async create(port?: number): Promise<TestService> {
    const dataDir = await mkdtemp(join(tmpdir(), 'pelmar-e2e-data-'));
    return new TestService(port ?? (await freePort()), dataDir, '');
  }

  /** Starts (or starts again) the service, allowing calls from `origin`. */
  async start(origin = this.origin): Promise<void> {
    this.origin = origin;
    const child = spawn(
      serviceBinary,
      ['--listen', `127.0.0.1:${this.port}`, '--data-dir', this.dataDir, '--allow-origin', origin, '--test-hooks'],
      { stdio: ['ignore', 'pipe', 'pipe'] },
    );
    this.child = child;
    let output = '';
    await new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`service did not start:\n${output}`)), 15_000);
      const onData = (chunk: Buffer) => {
        output += chunk.toString();
        if (output.includes('pelmar-service: listening on')) {
          clearTimeout(timer);
          resolve();
        }
      };
      child.stdout?.on('data', onData);
      child.stderr?.on('data', onData);
      child.once('exit', (code) => {
        clearTimeout(timer);
        reject(new Error(`service exited (${code}):\n${output}`));
      });
      child.once('error', (error) => {
        clearTimeout(timer);
        reject(
          new Error(
            `${serviceBinary} cannot start (${error.message}): build it with cmake --build build --target pelmar-service`,
          ),
        );
      });
    });
    // Browser tests start on the home; the onboarding journey's own tests ask for it again.
    await this.setJourney(this.journey);
  }

  private journey: 'ASKED' | 'SKIPPED' = 'SKIPPED';

  /** Whether owners are sent through the onboarding journey (kept across restarts). */
  async setJourney(journey: 'ASKED' | 'SKIPPED'): Promise<void> {
    this.journey = journey;
    await this.companySwitches({ journey });
  }

  /** The company test switches: the directory, the invoice reader, the journey. */
  async companySwitches(switches: {
    directory?: 'AVAILABLE' | 'UNAVAILABLE';
    reader?: 'NORMAL' | 'BUDGET' | 'INDISPONIBLE';
    journey?: 'ASKED' | 'SKIPPED';
  }): Promise<void> {
    await this.hook('/_test/company/switches', switches);
  }

  async stop(): Promise<void> {
    const child = this.child;
    this.child = null;
    if (!child || child.exitCode !== null) return;
    await new Promise<void>((resolve) => {
      child.once('exit', () => resolve());
      child.kill('SIGTERM');
      setTimeout(() => child.kill('SIGKILL'), 3_000).unref();
    });
  }

  async dispose(): Promise<void> {
    await this.stop();
    await rm(this.dataDir, { recursive: true, force: true });
  }

  /** Sets the service's one clock to an instant (test hook). */
  async setClock(now: string): Promise<void> {
    await this.hook('/_test/clock', { now });
  }

  /** Moves the service's one clock on (test hook): every area reads it, the action executor too. */
  async advanceClock(ms: number): Promise<void> {
    await this.hook('/_test/clock', { advanceMs: ms });
  }

  /**
   * Runs now the approved actions due on the service's clock (test hook). Once it answers, every
   * action then due has run: the service's own runner takes the same turn every 200 ms and may
   * have run it first, so how many this call ran tells nothing; read the action's outcome instead.
   */
  async runDueActions(): Promise<void> {
    await this.hook('/_test/actions/run', {});
  }

  /** What an outside calendar's address answers from now on (test hook): the stand-in never reads the network. */
  async setCalendar(url: string, text: string): Promise<void> {
    await this.hook('/_test/calendars', { url, text });
  }

  private async hook(path: string, body: unknown): Promise<unknown> {
    const res = await fetch(`${this.url}${path}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify(body),
    });
    if (!res.ok) throw new Error(`${path} refused: ${res.status} ${await res.text()}`);
    return res.status === 204 ? null : res.json();
  }

  /** The last mail the service sent to `to` (test hook). */
  async lastMail(to: string): Promise<{ to: string; subject: string; text: string }> {
    const res = await fetch(`${this.url}/_test/mail/last?to=${encodeURIComponent(to)}`);
    if (!res.ok) throw new Error(`no mail for ${to}: ${res.status}`);
    return (await res.json()) as { to: string; subject: string; text: string };
  }

  /** The six-digit sign-in code of the last mail to `to`. */
  async signInCode(to: string): Promise<string> {
    const { text } = await this.lastMail(to);
    const code = /\b(\d{6})\b/.exec(text)?.[1];
    if (!code) throw new Error(`no code in mail: ${text}`);
    return code;
  }
}
