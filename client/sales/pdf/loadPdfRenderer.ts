// The PDF renderer is large: it is fetched the first time a PDF is shown, never at start.
// Both files are emitted as hashed assets; their resources live under `pdf-renderer/`.
import moduleUrl from 'pdfjs-dist/build/pdf.min.mjs?url';
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

export type PdfRenderer = typeof import('pdfjs-dist');

let loading: Promise<PdfRenderer> | null = null;

export function loadPdfRenderer(): Promise<PdfRenderer> {
  loading ??= (import(/* @vite-ignore */ moduleUrl) as Promise<PdfRenderer>).then((pdf) => {
    pdf.GlobalWorkerOptions.workerSrc = workerUrl;
    return pdf;
  });
  return loading;
}

/** Resource folders resolved against the page's base address (no character maps: see build/pdfRendererResources.ts). */
export function pdfResourceUrl(folder: 'standard_fonts' | 'wasm' | 'iccs'): string {
  return new URL(`pdf-renderer/${folder}/`, document.baseURI).href;
}
