// Organisation time zones. An absent, empty or unknown name falls back to
// Paris, so that a bad setting never stops a screen from showing dates.
export const DEFAULT_TIME_ZONE = 'Europe/Paris';

const checked = new Map<string, boolean>();

export function isTimeZone(name: string): boolean {
  let known = checked.get(name);
  if (known === undefined) {
    try {
      new Intl.DateTimeFormat('fr-FR', { timeZone: name });
      known = true;
    } catch {
      known = false;
    }
    checked.set(name, known);
  }
  return known;
}

export function resolveTimeZone(name: string | null | undefined): string {
  return name && isTimeZone(name) ? name : DEFAULT_TIME_ZONE;
}
