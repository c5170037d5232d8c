import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { pdfRendererResources } from './build/pdfRendererResources.ts';

// One file holds the build settings of both the interface and the host, so that the
// service origin in the host's content policy always equals the interface's base URL.
const settingsPath = fileURLToPath(new URL('../build-settings.json', import.meta.url));
const settings = JSON.parse(readFileSync(settingsPath, 'utf8')) as {
  version: string;
  serviceUrl: string;
  devServerPort: number;
};
const serviceUrl = (process.env.PELMAR_SERVICE_URL || settings.serviceUrl).replace(/\/+$/, '');

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  plugins: [react(), pdfRendererResources()],
  define: {
    __PELMAR_SERVICE_URL__: JSON.stringify(serviceUrl),
    __PELMAR_VERSION__: JSON.stringify(settings.version),
  },
  server: {
    host: '127.0.0.1',
    port: settings.devServerPort,
    strictPort: true,
    // `make dev` passes the host's development policy so the page runs under the same rules.
    headers: process.env.PELMAR_DEV_CSP ? { 'Content-Security-Policy': process.env.PELMAR_DEV_CSP } : {},
  },
  build: {
    outDir: fileURLToPath(new URL('../dist', import.meta.url)),
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: {
        entryFileNames: 'assets/index-[hash:8].js',
        chunkFileNames: 'assets/[name]-[hash:8].js',
        assetFileNames: 'assets/[name]-[hash:8][extname]',
      },
    },
  },
});
