import { useEffect, useState } from 'react';
import { openPdf, type OpenPdf } from './openPdf';

// The document a screen shows for the bytes it holds. An opening that ends after the bytes
// changed or the screen closed is destroyed at once, so a late document never shows nor leaks.

export type PdfDocumentState = { doc: OpenPdf | null; error: boolean };

export function usePdfDocument(bytes: Uint8Array | null | undefined, open = openPdf): PdfDocumentState {
  const [state, setState] = useState<PdfDocumentState>({ doc: null, error: false });
  useEffect(() => {
    if (!bytes) return;
    let live = true;
    let published: OpenPdf | null = null;
    setState({ doc: null, error: false });
    open(bytes).then(
      (doc) => {
        if (!live) {
          void doc.destroy();
          return;
        }
        published = doc;
        setState({ doc, error: false });
      },
      () => {
        if (live) setState({ doc: null, error: true });
      },
    );
    return () => {
      live = false;
      if (published) void published.destroy();
    };
  }, [bytes, open]);
  return state;
}
