import { useEffect, useState } from 'react';
import { ApiError, isApiError } from '../core';
import { PdfPageView, usePdfDocument, type PlacedBlock } from '../sales/pdf';
import { Actions, Button, Message } from '../ui';

// A PDF the service keeps, read as bytes and drawn one page at a time by the page view, for
// the document, placement and piece screens.

export type PdfFile =
  | { state: 'loading' }
  | { state: 'ready'; bytes: Uint8Array }
  /** The service no longer keeps the file (410). */
  | { state: 'gone' }
  | { state: 'failed'; error: unknown };

const MISSING = new ApiError({ status: 404, code: 'INTROUVABLE' });

/** The bytes of the file `load` reads; a file that does not exist is a 404 failure. Nothing is read without `load`. */
export function usePdfFile(load: (() => Promise<Blob | null>) | null): PdfFile {
  const [file, setFile] = useState<PdfFile>({ state: 'loading' });
  useEffect(() => {
    if (!load) return;
    let live = true;
    setFile({ state: 'loading' });
    load()
      .then(async (blob) => {
        if (!blob) throw MISSING;
        return new Uint8Array(await blob.arrayBuffer());
      })
      .then(
        (bytes) => live && setFile({ state: 'ready', bytes }),
        (error: unknown) =>
          live && setFile(isApiError(error) && error.status === 410 ? { state: 'gone' } : { state: 'failed', error }),
      );
    return () => {
      live = false;
    };
  }, [load]);
  return file;
}

/** The pages of a document, "Page {p} sur {n}" with ‹ and › when there are several. */
export function PdfPages({
  bytes,
  page,
  onPage,
  label,
  blocks,
  onPlace,
  isDisabled,
  unreadable = "Impossible d'afficher cette page.",
}: {
  bytes: Uint8Array;
  page: number;
  onPage: (page: number) => void;
  label: (page: number) => string;
  blocks?: readonly PlacedBlock[];
  onPlace?: ((x: number, y: number) => void) | undefined;
  isDisabled?: boolean;
  /** What shows when the file cannot be opened at all. */
  unreadable?: string;
}) {
  const { doc, error } = usePdfDocument(bytes);
  const pages = doc?.doc.numPages ?? 0;
  useEffect(() => {
    if (pages > 0 && page > pages) onPage(pages);
  }, [page, pages, onPage]);
  if (error) return <Message tone="warning">{unreadable}</Message>;
  if (!doc) return <p>Chargement…</p>;
  const shown = Math.min(page, pages);
  return (
    <div className="folders-pages">
      {pages > 1 ? (
        <Actions>
          <Button
            variant="plain"
            aria-label="Page précédente"
            isDisabled={shown <= 1}
            onPress={() => onPage(shown - 1)}
          >
            ‹
          </Button>
          <span>{`Page ${shown} sur ${pages}`}</span>
          <Button
            variant="plain"
            aria-label="Page suivante"
            isDisabled={shown >= pages}
            onPress={() => onPage(shown + 1)}
          >
            ›
          </Button>
        </Actions>
      ) : null}
      <PdfPageView
        doc={doc}
        page={shown}
        label={label(shown)}
        blocks={blocks}
        onPlace={isDisabled ? undefined : onPlace}
      />
    </div>
  );
}
