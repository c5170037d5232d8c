import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import type { RenderTask } from 'pdfjs-dist';
import { loadPdfRenderer } from './loadPdfRenderer';
import type { OpenPdf } from './openPdf';
import { BLOCK_TEXT, blockBox, drawingPlan, KEYBOARD_POINT, pointIn, type PlacedBlock } from './pageGeometry';
import './pdf.css';

// One page of a PDF drawn to the width of its container, redrawn on each change of width,
// page or document (the drawing under way is cancelled, not queued). With a placement
// callback the page is a button reporting where it was pressed; blocks are drawn over it.

type PageSize = { width: number; height: number };

const A4_RATIO = 1.414;

const isCancellation = (error: unknown): boolean =>
  typeof error === 'object' && error !== null && (error as { name?: string }).name === 'RenderingCancelledException';

export function PdfPageView({
  doc,
  page,
  label,
  onPlace,
  blocks = [],
}: {
  doc: OpenPdf;
  /** From 1. */
  page: number;
  label: string;
  onPlace?: (x: number, y: number) => void;
  blocks?: readonly PlacedBlock[];
}) {
  const boxRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [width, setWidth] = useState<number | null>(null);
  const [size, setSize] = useState<PageSize | null>(null);
  const [failed, setFailed] = useState(false);

  useEffect(() => {
    const box = boxRef.current;
    if (!box) return;
    const observer = new ResizeObserver(([entry]) => {
      if (entry) setWidth(Math.floor(entry.contentRect.width));
    });
    observer.observe(box);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    if (width === null || width <= 0) return;
    let live = true;
    let task: RenderTask | null = null;
    setFailed(false);
    void (async () => {
      try {
        const [renderer, pdfPage] = await Promise.all([loadPdfRenderer(), doc.doc.getPage(page)]);
        if (!live) return;
        const unit = pdfPage.getViewport({ scale: 1 });
        setSize({ width: unit.width, height: unit.height });
        const canvas = canvasRef.current;
        if (!canvas) return;
        const plan = drawingPlan(width, unit, window.devicePixelRatio);
        canvas.width = plan.width;
        canvas.height = plan.height;
        task = pdfPage.render({
          canvas,
          viewport: pdfPage.getViewport({ scale: plan.scale }),
          annotationMode: renderer.AnnotationMode.ENABLE,
        });
        await task.promise;
      } catch (error) {
        if (live && !isCancellation(error)) setFailed(true);
      }
    })();
    return () => {
      live = false;
      task?.cancel();
    };
  }, [doc, page, width]);

  const ratio = size ? size.height / size.width : A4_RATIO;
  const place = onPlace;
  const click = (event: MouseEvent<HTMLDivElement>) => {
    if (!place) return;
    const { x, y } = pointIn(event.currentTarget.getBoundingClientRect(), event.clientX, event.clientY);
    place(x, y);
  };
  const key = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!place || (event.key !== 'Enter' && event.key !== ' ')) return;
    event.preventDefault();
    place(KEYBOARD_POINT.x, KEYBOARD_POINT.y);
  };

  return (
    <div
      ref={boxRef}
      className={`pdf-page${place ? ' pdf-page--placing' : ''}`}
      style={{ aspectRatio: `1 / ${ratio}` }}
      role={place ? 'button' : 'img'}
      aria-label={label}
      tabIndex={place ? 0 : undefined}
      onClick={place ? click : undefined}
      onKeyDown={place ? key : undefined}
    >
      <canvas ref={canvasRef} className="pdf-page__canvas" aria-hidden="true" />
      {size
        ? blocks
            .filter((b) => b.page === page)
            .map((block, i) => {
              const box = blockBox(block, size);
              return (
                <div
                  key={i}
                  className="pdf-page__block"
                  style={{
                    left: `${(box.left / size.width) * 100}%`,
                    top: `${(box.top / size.height) * 100}%`,
                    width: `${(box.width / size.width) * 100}%`,
                    height: `${(box.height / size.height) * 100}%`,
                  }}
                >
                  {BLOCK_TEXT[block.kind]}
                </div>
              );
            })
        : null}
      {failed ? <p className="pdf-page__error">Impossible d'afficher cette page.</p> : null}
    </div>
  );
}
