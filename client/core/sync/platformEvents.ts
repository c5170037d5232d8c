// The platform's window as the device session listens to it (online, offline): absent where
// there is no window, as under the unit tests' Node.

export type PlatformEvents = {
  addEventListener(type: string, listener: () => void): void;
  removeEventListener(type: string, listener: () => void): void;
};

const hasEvents = (target: object): target is PlatformEvents =>
  typeof (target as Partial<PlatformEvents>).addEventListener === 'function';

export const platformWindow = (): PlatformEvents | undefined => (hasEvents(globalThis) ? globalThis : undefined);
