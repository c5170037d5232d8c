/// <reference types="vite/client" />

// Build settings, replaced at build time from build-settings.json.
declare const __PELMAR_SERVICE_URL__: string;
declare const __PELMAR_VERSION__: string;
