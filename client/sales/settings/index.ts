// Quote and invoice settings.
export { settingsArea } from './area';
export { paymentDayChoices, paymentTermText } from './settingsForms';
