/** The four tones of every message; the tone alone decides the style. */
export type Tone = 'ok' | 'info' | 'pending' | 'warning';
