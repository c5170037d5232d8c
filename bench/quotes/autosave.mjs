// Measures one autosave cycle of the quote editor through the real modules
// (loaded by Vite): the device save of the draft, the engine pass that sends it
// to the real stand-in service on loopback, and the read-back of its state.
// 20-line and 200-line drafts, on the memory backing and on the indexed-database
// backing (the Node in-memory implementation standing in for the web view's).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { fileURLToPath } from 'node:url';
import { loadFromClient, moduleServer } from '../common/moduleServer.mjs';

const repo = fileURLToPath(new URL('../../', import.meta.url));
const { IDBFactory } = await loadFromClient('fake-indexeddb');

const binary = process.env.PELMAR_SERVICE_BIN ?? join(repo, 'build/bin/pelmar-service');
const dataDir = mkdtempSync(join(tmpdir(), 'pelmar-bench-quotes-'));
const service = spawn(binary, ['--listen', '127.0.0.1:0', '--data-dir', dataDir, '--test-hooks'], {
  stdio: ['ignore', 'pipe', 'ignore'],
});
const baseUrl = await new Promise((resolve, reject) => {
  service.on('error', reject);
  service.stdout.on('data', (chunk) => {
    const m = /listening on (http:\/\/\S+)/.exec(String(chunk));
    if (m) resolve(m[1]);
  });
});

const vite = await moduleServer({
  define: { __PELMAR_SERVICE_URL__: JSON.stringify(baseUrl), __PELMAR_VERSION__: JSON.stringify('0.1.1') },
});

try {
  const core = await vite.ssrLoadModule('/core/index.ts');
  const { DraftAutosave } = await vite.ssrLoadModule('/sales/quotes/draftAutosave.ts');
  const { ApiClient, DeviceBacking, MemoryBacking, SyncEngine, SESSION_KEY } = core;

  const post = (path, body) =>
    fetch(`${baseUrl}${path}`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  const email = 'bench@example.fr';
  await post('/auth/signup', { organizationName: 'Banc', displayName: 'Camille', email });
  const mail = await (await fetch(`${baseUrl}/_test/mail/last?to=${email}`)).json();
  const code = /\b(\d{6})\b/.exec(mail.text)[1];
  const { token } = await (await post('/auth/login/verify', { email, code })).json();
  const values = new Map([[SESSION_KEY, token]]);
  const storage = { getItem: (k) => values.get(k) ?? null, setItem: (k, v) => values.set(k, v), removeItem: (k) => values.delete(k) };
  const api = new ApiClient({ baseUrl, storage });

  const lines = (n) =>
    Array.from({ length: n }, (_, i) => ({
      catalogItemId: null,
      label: `Ligne ${i + 1} : pose et fournitures`,
      unit: 'HEURE',
      qtyMilli: 1500,
      unitPriceCents: 4500 + i,
      vatCategory: 'NORMAL',
    }));
  const backings = {
    memory: () => new MemoryBacking(),
    'indexed database (Node in-memory)': () => new DeviceBacking({ indexedDB: new IDBFactory(), storage: undefined }),
  };
  const rounds = Number(process.env.ROUNDS ?? 60);
  const rows = [];
  for (const [name, make] of Object.entries(backings)) {
    for (const count of [20, 200]) {
      const store = await make().openRaw(`u-${name}-${count}`);
      const engine = new SyncEngine({ store, api, onChange: () => {}, onSession: () => {}, isOnline: () => true, schedule: false });
      let validityDays = 1;
      const machine = new DraftAutosave(
        {
          store,
          engine,
          notify: () => {},
          now: () => Date.now(),
          build: () => ({
            ok: true,
            input: { clientId: null, site: null, note: null, validityDays, depositBp: null, lines: lines(count) },
          }),
          onView: () => {},
        },
        { localDraftId: crypto.randomUUID(), quoteId: null, baseEditedAt: null, saveState: 'saved', onDevice: false, draftStatus: null },
      );
      const times = [];
      for (let i = 0; i < rounds; i++) {
        validityDays = (i % 300) + 1;
        machine.change();
        const t0 = performance.now();
        const ok = await machine.flush();
        times.push(performance.now() - t0);
        if (!ok || machine.current.state !== 'saved') throw new Error(`cycle ${i} ended ${machine.current.state}`);
      }
      times.sort((a, b) => a - b);
      const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
      rows.push({ backing: name, lines: count, median: at(0.5), p95: at(0.95), max: times.at(-1).toFixed(1) });
    }
  }
  console.log(`autosave cycle (device save + pass to the stand-in + read-back), ${rounds} rounds`);
  console.table(rows);
} finally {
  await vite.close();
  service.kill('SIGTERM');
  rmSync(dataDir, { recursive: true, force: true });
}
