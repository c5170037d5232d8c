// What the page view's test page offers the browser tests.
export type PdfFixture = {
  /** Shows a document from its bytes (base64); `held` keeps its opening waiting until `release`. */
  show(base64: string, options?: { held?: boolean }): void;
  release(): void;
  /** Documents opened, and destroyed, since the page loaded. */
  opened(): number;
  destroyed(): number;
  /** The points the page reported. */
  points(): { x: number; y: number }[];
  /** The width of the page's container, in CSS pixels. */
  setWidth(px: number): void;
  /** Drawings started from now on wait before they end, until `releaseDrawings`. */
  holdDrawings(): void;
  releaseDrawings(): void;
  heldDrawings(): number;
};
