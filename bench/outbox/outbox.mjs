// Measures, through the real modules of the interface core (loaded by Vite):
//  - one replay pass of 100 captures and 50 drafts against a loopback HTTP
//    service, through the real ApiClient;
//  - outbox.list() and the admission refusal with 100 unsent captures stored.
// Each on the memory backing and on the indexed-database backing (the Node
// in-memory implementation standing in for the web view's).
import { createServer as createHttpServer } from 'node:http';
import { performance } from 'node:perf_hooks';
import { loadFromClient, moduleServer } from '../common/moduleServer.mjs';

const { IDBFactory } = await loadFromClient('fake-indexeddb');

const vite = await moduleServer({
  define: {
    __PELMAR_SERVICE_URL__: JSON.stringify('http://127.0.0.1:1'),
    __PELMAR_VERSION__: JSON.stringify('0.1.1'),
  },
});
const core = await vite.ssrLoadModule('/core/index.ts');
const { ApiClient, DeviceBacking, MemoryBacking, SyncEngine, SESSION_KEY } = core;

// The loopback service: accepts every upload and every quote at once.
let quoteSeq = 0;
const service = createHttpServer((request, response) => {
  request.resume();
  request.on('end', () => {
    const body = request.url === '/quotes' || request.url.startsWith('/quotes/')
      ? { id: `q-${++quoteSeq}`, editedAt: new Date().toISOString() }
      : { id: 'r' };
    response.writeHead(200, { 'content-type': 'application/json' });
    response.end(JSON.stringify(body));
  });
});
await new Promise((resolve) => service.listen(0, '127.0.0.1', resolve));
const baseUrl = `http://127.0.0.1:${service.address().port}`;

const storage = () => {
  const values = new Map([[SESSION_KEY, 'bench-token']]);
  return { getItem: (k) => values.get(k) ?? null, setItem: (k, v) => values.set(k, v), removeItem: (k) => values.delete(k) };
};

const photo = new Uint8Array(200 * 1024).fill(7); // a 200 KiB capture
const item = (i, state = 'A_ENVOYER') => ({
  id: `item-${String(i).padStart(4, '0')}`,
  missionId: 'm-1',
  kind: 'PHOTO',
  blob: new Blob([photo], { type: 'image/jpeg' }),
  capturedAtLocal: 1_000 + i,
  durationMs: null,
  state,
  attempts: 0,
  nextTryAt: 0,
  problem: null,
  sentAt: null,
});
const draft = (i) => ({
  localDraftId: `draft-${i}`,
  quoteId: null,
  input: {
    clientId: null,
    site: 'Chantier',
    note: null,
    validityDays: 30,
    depositBp: null,
    lines: Array.from({ length: 20 }, (_, n) => ({ label: `Ligne ${n}`, qtyMilli: 1000, unitPriceCents: 1000 })),
  },
  editedAtLocal: 2_000 + i,
  baseEditedAt: null,
  dirty: true,
  state: 'A_SYNCHRONISER',
  problem: null,
  copyOf: null,
  attempts: 0,
  nextTryAt: 0,
});

const backings = {
  memory: () => new MemoryBacking(),
  'indexed database (Node in-memory)': () => new DeviceBacking({ indexedDB: new IDBFactory(), storage: undefined }),
};

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(2)} ms`;

const ROUNDS = Number(process.argv[2] ?? 5);
console.log(`rounds: ${ROUNDS}; capture size ${photo.length / 1024} KiB; drafts of 20 lines`);

for (const [name, makeBacking] of Object.entries(backings)) {
  const passTimes = [];
  const listTimes = [];
  const admissionTimes = [];
  for (let round = 0; round < ROUNDS; round++) {
    const store = await makeBacking().openRaw('bench-user');
    for (let i = 0; i < 100; i++) await store.outbox.put(item(i));
    for (let i = 0; i < 50; i++) await store.drafts.put(draft(i));

    // The store is full: reads and refusals as a capture screen makes them.
    const listStart = performance.now();
    const listed = await store.outbox.list();
    listTimes.push(performance.now() - listStart);
    if (listed.length !== 100) throw new Error('outbox incomplete');
    const admissionStart = performance.now();
    const refused = await store.outbox.put(item(999)).then(() => false, (error) => error.what === 'OUTBOX');
    admissionTimes.push(performance.now() - admissionStart);
    if (!refused) throw new Error('the full outbox admitted a capture');

    const engine = new SyncEngine({
      store,
      api: new ApiClient({ baseUrl, storage: storage() }),
      onChange: () => {},
      onSession: () => {},
      schedule: false,
    });
    const passStart = performance.now();
    await engine.run();
    passTimes.push(performance.now() - passStart);
    if ((await store.outbox.countUnsent()) !== 0) throw new Error('captures left unsent');
    if ((await store.drafts.list()).some((d) => d.state !== 'SYNCHRONISE')) throw new Error('drafts left unsaved');
  }
  console.log(`\n${name}`);
  console.log(`  pass of 100 captures + 50 drafts: median ${ms(median(passTimes))} (${ms(median(passTimes) / 150)} per record)`);
  console.log(`  outbox.list() with 100 stored:     median ${ms(median(listTimes))}`);
  console.log(`  admission refused, outbox full:    median ${ms(median(admissionTimes))}`);
}

service.close();
await vite.close();
