// A page that shows one PDF page alone with the page view, for the browser tests: the bytes
// come from the test, an opening can be held to switch documents while it runs, and the
// openings and destructions are counted.
import { useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { PDFDocumentProxy } from 'pdfjs-dist';
import { openPdf, type OpenPdf } from '../openPdf';
import { PdfPageView } from '../PdfPageView';
import { usePdfDocument } from '../usePdfDocument';
import type { PdfFixture } from './pdfFixture';
import '../../../assets/app.css';

declare global {
  interface Window {
    pdfFixture: PdfFixture;
  }
}

let opened = 0;
let destroyed = 0;
const points: { x: number; y: number }[] = [];
let releaseHeld: (() => void) | null = null;
const heldBytes = new WeakSet<Uint8Array>();

// Drawings can be held before they end, so that a test changes the width while one is under way.
let drawingsHeld = false;
let heldDrawings: (() => void)[] = [];

/** The document with its pages' drawings pausing between their steps while drawings are held. */
function holdingDrawings(doc: PDFDocumentProxy): PDFDocumentProxy {
  const getPage = doc.getPage.bind(doc);
  doc.getPage = async (n: number) => {
    const page = await getPage(n);
    const render = page.render.bind(page);
    page.render = (params) => {
      const task = render(params);
      task.onContinue = (go: () => void) => {
        if (drawingsHeld) heldDrawings.push(go);
        else go();
      };
      return task;
    };
    return page;
  };
  return doc;
}

async function countedOpen(bytes: Uint8Array): Promise<OpenPdf> {
  if (heldBytes.has(bytes)) await new Promise<void>((resolve) => (releaseHeld = resolve));
  const doc = await openPdf(bytes);
  opened += 1;
  return {
    doc: holdingDrawings(doc.doc),
    destroy: async () => {
      destroyed += 1;
      await doc.destroy();
    },
  };
}

let setBytes: (bytes: Uint8Array) => void = () => undefined;
let setWidth: (px: number) => void = () => undefined;

function Fixture() {
  const [bytes, keep] = useState<Uint8Array | null>(null);
  const [width, keepWidth] = useState(600);
  setBytes = keep;
  setWidth = keepWidth;
  const { doc, error } = usePdfDocument(bytes, countedOpen);
  return (
    <div style={{ width: `${width}px` }}>
      {error ? <p>Document illisible.</p> : null}
      {doc ? (
        <PdfPageView
          doc={doc}
          page={1}
          label="Page 1 du document"
          onPlace={(x, y) => points.push({ x, y })}
          blocks={[{ page: 1, x: 0.75, y: 0.88, size: 'NORMAL', kind: 'COMPLET' }]}
        />
      ) : (
        <p>Chargement…</p>
      )}
    </div>
  );
}

window.pdfFixture = {
  show(base64, options) {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    if (options?.held) heldBytes.add(bytes);
    setBytes(bytes);
  },
  release() {
    releaseHeld?.();
    releaseHeld = null;
  },
  opened: () => opened,
  destroyed: () => destroyed,
  points: () => [...points],
  setWidth: (px) => setWidth(px),
  holdDrawings() {
    drawingsHeld = true;
  },
  releaseDrawings() {
    drawingsHeld = false;
    for (const release of heldDrawings) release();
    heldDrawings = [];
  },
  heldDrawings: () => heldDrawings.length,
};

// Without the development double run of effects, so that openings and destructions count once.
createRoot(document.getElementById('root')!).render(<Fixture />);
document.title = 'prêt';
