// Which platform the interface runs on, as sent with feedback.

/** The desktop host installs this global object before the interface's scripts run. */
export const HOST_MARKER = '__PELMAR_HOST__';

export type Platform = 'Web' | 'Android' | 'iOS' | 'Windows' | 'Mac' | 'Linux';

export type PlatformEnvironment = {
  userAgent: string;
  nativeShell: boolean;
  maxTouchPoints: number;
};

/** Whether the page runs inside a native shell (the desktop host's marker is present). */
export function isNativeShell(scope: object = globalThis): boolean {
  const marker = (scope as Record<string, unknown>)[HOST_MARKER];
  return typeof marker === 'object' && marker !== null;
}

function currentEnvironment(): PlatformEnvironment {
  const nav = (globalThis as { navigator?: { userAgent?: string; maxTouchPoints?: number } }).navigator;
  return {
    userAgent: nav?.userAgent ?? '',
    nativeShell: isNativeShell(),
    maxTouchPoints: nav?.maxTouchPoints ?? 0,
  };
}

export function detectPlatform(environment: Partial<PlatformEnvironment> = {}): Platform {
  const { userAgent, nativeShell, maxTouchPoints } = { ...currentEnvironment(), ...environment };
  if (!nativeShell) return 'Web';
  const agent = userAgent.toLowerCase();
  const has = (word: string): boolean => agent.includes(word.toLowerCase());
  if (has('Android')) return 'Android';
  // iPads present themselves as "Macintosh"; several touch points give them away.
  if (has('iPhone') || has('iPad') || has('iPod') || (has('Macintosh') && maxTouchPoints > 1)) return 'iOS';
  if (has('Windows')) return 'Windows';
  if (has('Mac OS X') || has('Macintosh')) return 'Mac';
  if (has('Linux')) return 'Linux';
  return 'Web';
}
