// The rules of a voice recording that need no device: which type to record, what type the
// recording carries, and its length kept within the recorder's limit.

export const RECORDING_TYPES = [
  'audio/webm;codecs=opus',
  'audio/webm',
  'audio/mp4',
  'audio/ogg;codecs=opus',
  'audio/ogg',
] as const;

/** The first type the platform can record; null leaves the choice to the platform. */
export function chooseRecordingType(canRecord: (type: string) => boolean): string | null {
  return RECORDING_TYPES.find((type) => canRecord(type)) ?? null;
}

/** The recording's type without its parameters: the recorder's own, else the chosen one, else WebM. */
export function recordedType(recorderType: string | null | undefined, chosen: string | null): string {
  const type = recorderType || chosen || 'audio/webm';
  return type.split(';')[0]?.trim() || 'audio/webm';
}

/** Milliseconds between 1 and the limit, and seconds rounded between 1 and the limit. */
export function recordingLength(elapsedMs: number, limitSeconds: number): { ms: number; seconds: number } {
  const ms = Math.min(limitSeconds * 1000, Math.max(1, Math.round(elapsedMs)));
  return { ms, seconds: Math.min(limitSeconds, Math.max(1, Math.round(ms / 1000))) };
}
