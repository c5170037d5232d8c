// The public door of the interface core: screens import from here only.
export * from './api/ApiError';
export * from './messages/errorMessage';
export * from './values';
export * from './platform';
export * from './buildSettings';
export * from './store';
export * from './sync';
