import { cpSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import type { Plugin } from 'vite';

// The PDF renderer reads its fonts, decoders and colour profile from `pdf-renderer/` under
// the page's origin. They come from the renderer's own package, copied as they are into the
// build output, and served from there by the dev server.
// Its character maps stay out: they serve fonts in the predefined Chinese, Japanese and Korean
// encodings, which French documents do not use (their fonts come embedded, in single-byte or
// identity encodings the renderer reads without a file), and they were a third of the
// executable. A font that would need one is not drawn; the rest of its page is.
const folders = ['standard_fonts', 'wasm', 'iccs'];

function packageRoot(): string {
  return dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json'));
}

export function pdfRendererResources(): Plugin {
  let outDir = '';
  return {
    name: 'pelmar-pdf-renderer-resources',
    configResolved(config) {
      outDir = config.build.outDir;
    },
    configureServer(server) {
      const root = packageRoot();
      server.middlewares.use('/pdf-renderer', (req, res, next) => {
        const [folder, name, ...rest] = (req.url ?? '').split('?')[0].split('/').filter(Boolean);
        if (!folders.includes(folder) || !name || rest.length || name.startsWith('.')) return next();
        const file = join(root, folder, name);
        if (!existsSync(file) || !statSync(file).isFile()) return next();
        res.setHeader('content-type', name.endsWith('.wasm') ? 'application/wasm' : 'application/octet-stream');
        res.end(readFileSync(file));
      });
    },
    writeBundle() {
      const root = packageRoot();
      for (const folder of folders) {
        const target = join(outDir, 'pdf-renderer', folder);
        mkdirSync(target, { recursive: true });
        for (const name of readdirSync(join(root, folder))) cpSync(join(root, folder, name), join(target, name));
      }
    },
  };
}
