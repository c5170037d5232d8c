// Quote and invoice settings.
export { settingsArea } from './area';
