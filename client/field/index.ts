// Field work: missions, planning and calendars, the field application and its reports.
export { fieldArea } from './area';
