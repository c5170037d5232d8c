// Invoices: their screens are still to build; their openings are offered already.
export { invoicesArea } from './area';
