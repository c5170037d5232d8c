/// <reference path="../env.d.ts" />
// Build settings of the interface (see build-settings.json at the repository root).
export const serviceBaseUrl: string = __PELMAR_SERVICE_URL__;
export const appVersion: string = __PELMAR_VERSION__;
