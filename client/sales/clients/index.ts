// Clients: their screens, and the form the quote and invoice editors show inline.
export { clientsArea } from './area';
export { ClientForm } from './ClientForm';
export { clientSchema, type Client } from './clientRecord';
export { clientInput, formFields, COUNTRIES } from './clientForm';
export { ClientPicker } from './ClientPicker';
export { sortKey as foldedText } from './clientList';
