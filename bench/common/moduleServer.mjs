// Vite over the interface's sources, for benchmarks that run its real modules in Node. Its
// dependency cache lives in a temporary folder of its own, removed on close: by default it is
// one folder under client/node_modules that every bench and test of the checkout would share.
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const clientDir = fileURLToPath(new URL('../../client/', import.meta.url));
const requireFromClient = createRequire(`${clientDir}package.json`);

/** A package from the interface's own dependencies. */
export const loadFromClient = async (name) => import(pathToFileURL(requireFromClient.resolve(name)).href);

/** A Vite server in middleware mode (`options` added to its configuration); close() also removes its cache. */
export async function moduleServer(options = {}) {
  const { createServer } = await loadFromClient('vite');
  const cacheDir = mkdtempSync(join(tmpdir(), 'pelmar-bench-vite-'));
  const vite = await createServer({
    configFile: false, root: clientDir, logLevel: 'error', cacheDir, server: { middlewareMode: true, hmr: false }, ...options,
  });
  const close = vite.close.bind(vite);
  vite.close = async () => {
    await close();
    rmSync(cacheDir, { recursive: true, force: true });
  };
  return vite;
}
