// Lines and totals shared by the quote and invoice editors.
export * from './totals';
export * from './checkLine';
export * from './editedLine';
export * from './liveTotals';
export { LineEditor, LINES_HEADING } from './LineEditor';
export { TotalsBlock } from './TotalsBlock';
export { SavedTotals } from './SavedTotals';
export * from './savedTotals';
export { CatalogPicker } from './CatalogPicker';
