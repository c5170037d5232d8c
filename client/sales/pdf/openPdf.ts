import type { PDFDocumentProxy } from 'pdfjs-dist';
import { loadPdfRenderer, pdfResourceUrl } from './loadPdfRenderer';

// Opening a PDF held in memory: the renderer gets its own copy of the bytes (its worker takes
// the buffer it is given), fetches nothing itself, and never evaluates the file's scripts.

export type OpenPdf = { doc: PDFDocumentProxy; destroy(): Promise<void> };

export async function openPdf(bytes: Uint8Array): Promise<OpenPdf> {
  const pdf = await loadPdfRenderer();
  const task = pdf.getDocument({
    data: bytes.slice(),
    enableXfa: false,
    useWorkerFetch: false,
    // The whole file is already here.
    disableAutoFetch: true,
    disableStream: true,
    disableRange: true,
    isEvalSupported: false,
    // No character maps are shipped (see build/pdfRendererResources.ts).
    cMapPacked: true,
    standardFontDataUrl: pdfResourceUrl('standard_fonts'),
    wasmUrl: pdfResourceUrl('wasm'),
    iccUrl: pdfResourceUrl('iccs'),
  });
  const doc = await task.promise;
  return { doc, destroy: () => task.destroy() };
}
