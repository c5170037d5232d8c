import { platformWindow, type PlatformEvents } from './platformEvents';

/**
 * The device's online flag: true at start unless the platform says offline,
 * then following its `online` and `offline` events.
 */
export class OnlineFlag {
  private online: boolean;
  private readonly listeners = new Set<(online: boolean) => void>();
  private readonly target: PlatformEvents | undefined;
  private readonly onOnline = () => this.set(true);
  private readonly onOffline = () => this.set(false);

  constructor(
    target: PlatformEvents | undefined = platformWindow(),
    initial: boolean = (globalThis as { navigator?: { onLine?: boolean } }).navigator?.onLine !== false,
  ) {
    this.online = initial;
    this.target = target;
    target?.addEventListener('online', this.onOnline);
    target?.addEventListener('offline', this.onOffline);
  }

  get value(): boolean {
    return this.online;
  }

  /** The listener hears every change; screens showing cached data reload when it turns true. */
  subscribe(listener: (online: boolean) => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  close(): void {
    this.target?.removeEventListener('online', this.onOnline);
    this.target?.removeEventListener('offline', this.onOffline);
    this.listeners.clear();
  }

  private set(online: boolean): void {
    if (online === this.online) return;
    this.online = online;
    for (const listener of [...this.listeners]) listener(online);
  }
}
