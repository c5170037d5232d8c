import { expect, test } from '@playwright/test';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { automationHost } from './webdriver';

// The start-up benchmark (bench/host/) reads these lines from the automation build: without
// them it would have nothing to measure.
test('the automation build reports its start-up stages, in order, up to the painted sign-in screen, and its drawing path', async () => {
  const home = mkdtempSync(join(tmpdir(), 'pelmar-host-stages-'));
  const host = spawn(automationHost, [], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: {
      ...process.env,
      XDG_DATA_HOME: join(home, 'data'),
      XDG_CACHE_HOME: join(home, 'cache'),
      XDG_CONFIG_HOME: join(home, 'config'),
    },
  });
  const started = performance.timeOrigin + performance.now();
  let log = '';
  host.stderr.on('data', (chunk) => (log += chunk));
  try {
    const stages = await new Promise<Map<string, { at: number; screen?: string }>>((resolve, reject) => {
      const seen = new Map<string, { at: number; screen?: string }>();
      createInterface({ input: host.stdout }).on('line', (line) => {
        const [tag, name, at, screen] = line.split(' ');
        if (tag !== 'pelmar-stage') return;
        seen.set(name, { at: Number(at), screen });
        if (name === 'first-screen') resolve(seen);
      });
      host.once('exit', (code) => reject(new Error(`the host ended (${code}) before its first screen:\n${log}`)));
    });
    const order = [
      'host-started',
      'gtk-ready',
      'window-shown',
      'navigation-start',
      'page-served',
      'script-evaluated',
      'first-commit',
      'first-screen',
    ];
    expect([...stages.keys()].sort()).toEqual([...order].sort());
    const times = order.map((name) => stages.get(name)!.at);
    // Program stages in the program's order, the page's in the page's; the window is shown
    // while the page loads, so the two series only meet at the start and the end.
    const inOrder = (names: string[]) =>
      names.map((n) => stages.get(n)!.at).every((t, i, all) => i === 0 || t >= all[i - 1]);
    expect(inOrder(['host-started', 'gtk-ready', 'window-shown', 'first-screen'])).toBe(true);
    expect(
      inOrder(['gtk-ready', 'navigation-start', 'page-served', 'script-evaluated', 'first-commit', 'first-screen']),
    ).toBe(true);
    // On the clock of this process: after the start, before now.
    const now = performance.timeOrigin + performance.now();
    for (const t of times) expect(t > started - 1 && t < now + 1).toBe(true);
    expect(stages.get('first-commit')?.screen).toBe('connexion');
    expect(stages.get('first-screen')?.screen).toBe('connexion');
    // The drawing path the host chose from the machine, written before GTK starts.
    expect(log).toMatch(/^Pelmar : affichage (accéléré|par le processeur|laissé au réglage) /m);
  } finally {
    const exited = new Promise((done) => host.once('exit', done));
    host.kill();
    await exited;
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
});
