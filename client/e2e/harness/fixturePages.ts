// Test pages of the client's own modules, served from the sources by the development server.
import { fileURLToPath } from 'node:url';
import { createServer, type ViteDevServer } from 'vite';

export type FixturePages = { url(path: string): string; close(): Promise<void> };

export async function serveFixturePages(): Promise<FixturePages> {
  const vite: ViteDevServer = await createServer({
    configFile: false,
    root: fileURLToPath(new URL('../..', import.meta.url)),
    logLevel: 'error',
    server: { host: '127.0.0.1', port: 0, hmr: false },
    // No service answers these pages; the build settings still need values.
    define: {
      __PELMAR_SERVICE_URL__: JSON.stringify('http://127.0.0.1:9'),
      __PELMAR_VERSION__: JSON.stringify('0.1.1'),
    },
  });
  await vite.listen();
  const address = vite.httpServer!.address();
  if (address === null || typeof address === 'string') throw new Error('adresse du serveur inconnue');
  return { url: (path) => `http://127.0.0.1:${address.port}${path}`, close: () => vite.close() };
}
