// Build settings of the interface (see build-settings.json at the repository root).
import { HOST_MARKER } from './platform';

/**
 * The service origin that the automation build of the desktop host hands the page in its marker,
 * so that host tests reach a service on any port; every other build leaves it out.
 */
export function hostServiceOrigin(scope: object = globalThis): string | null {
  const marker = (scope as Record<string, unknown>)[HOST_MARKER];
  const url =
    typeof marker === 'object' && marker !== null ? (marker as { serviceUrl?: unknown }).serviceUrl : undefined;
  return typeof url === 'string' && /^https?:\/\/[A-Za-z0-9.-]+(:\d{1,5})?$/.test(url) ? url : null;
}

export const serviceBaseUrl: string = hostServiceOrigin() ?? __PELMAR_SERVICE_URL__;
export const appVersion: string = __PELMAR_VERSION__;
