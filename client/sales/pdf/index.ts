// The PDF renderer, loaded when a PDF is first shown, the opening of a document from its
// bytes, and the page view the document screens draw pages with.
export { loadPdfRenderer, pdfResourceUrl, type PdfRenderer } from './loadPdfRenderer';
export { openPdf, type OpenPdf } from './openPdf';
export { usePdfDocument, type PdfDocumentState } from './usePdfDocument';
export { PdfPageView } from './PdfPageView';
export { blockBox, BLOCK_TEXT, type BlockKind, type BlockSize, type PlacedBlock } from './pageGeometry';
