// Dictated quotes: a said or written request the service turns into a quote draft.
import { z } from 'zod';
import { uuidSchema } from '../../values/identifiers';
import type { Endpoints } from '../endpoints';
import { given } from '../optional';
import { withQuery } from '../paths';

export const dictationSchema = z.looseObject({
  quoteId: uuidSchema,
  heard: z.string(),
  unmatchedLines: z.number().int().min(0),
  clientHeard: z.string().nullable(),
});
export type Dictation = z.infer<typeof dictationSchema>;

export function dictationCalls(at: Endpoints) {
  return {
    dictateText: async (text: string, suggestionId?: string | null): Promise<Dictation> =>
      at.post(dictationSchema, '/quotes/dictation', { text, suggestionId: given(suggestionId) }),
    dictateAudio: async (recording: Blob, seconds: number, suggestionId?: string | null): Promise<Dictation> =>
      at.upload(
        dictationSchema,
        'audio',
        withQuery('/quotes/dictation/audio', { suggestionId: given(suggestionId) }),
        recording,
        {
          'content-type': recording.type || 'audio/webm',
          'x-audio-seconds': String(seconds),
        },
      ),
  };
}
