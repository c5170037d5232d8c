// Clients: their screens, and the form the quote and invoice editors show inline.
export { ClientsScreen } from './ClientsScreen';
export { ClientScreen } from './ClientScreen';
export { ClientFormScreen } from './ClientFormScreen';
export { ClientForm } from './ClientForm';
export { clientSchema, type Client } from './clientRecord';
export { clientInput, formFields, COUNTRIES } from './clientForm';
