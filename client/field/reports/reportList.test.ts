import { describe, expect, it } from 'vitest';
import type { MissionReport } from '../../core';
import { reportDays, reportLine, transcriptText } from './reportList';

const zone = 'Europe/Paris';
const report = (fields: Partial<MissionReport>): MissionReport => ({
  id: 'r',
  kind: 'PHOTO',
  capturedAt: '2026-03-03T08:12:00Z',
  durationMs: null,
  receivedAt: '2026-03-03T08:12:05Z',
  purged: false,
  authorId: 'u',
  authorName: 'Louis Martin',
  transcript: null,
  suggestion: null,
  ...fields,
});

describe("the owner's reports", () => {
  it('groups consecutive reports of one day in the organisation zone, keeping their order', () => {
    const days = reportDays(
      [
        report({ id: 'a', capturedAt: '2026-03-03T20:00:00Z' }),
        report({ id: 'b', capturedAt: '2026-03-02T23:30:00Z' }),
        report({ id: 'c', capturedAt: '2026-03-02T22:30:00Z' }),
        report({ id: 'd', capturedAt: '2026-03-03T07:00:00Z' }),
      ],
      zone,
    );
    expect(days.map((d) => [d.title, d.reports.map((r) => r.id)])).toEqual([
      ['Mardi 3 mars', ['a', 'b']],
      ['Lundi 2 mars', ['c']],
      ['Mardi 3 mars', ['d']],
    ]);
  });

  it.each([
    [report({}), 'Photo · Louis Martin · 09:12'],
    [report({ kind: 'VOCAL', durationMs: 42_400 }), 'Vocal 0:42 · Louis Martin · 09:12'],
  ])('heads a report with its kind, author and time', (r, line) => {
    expect(reportLine(r, zone)).toBe(line);
  });

  it.each<[string, Partial<MissionReport>, ReturnType<typeof transcriptText>]>([
    ['a photo', {}, null],
    [
      'under way',
      { transcript: { status: 'EN_ATTENTE', text: null, canRetry: false } },
      { kind: 'pending', text: 'Mise par écrit en cours…' },
    ],
    [
      'failed, retryable',
      { transcript: { status: 'ECHEC', text: null, canRetry: true } },
      {
        kind: 'failed',
        text: "Impossible de mettre ce vocal par écrit. Vous pouvez toujours l'écouter.",
        canRetry: true,
      },
    ],
    [
      'failed on a purged note: no retry',
      { purged: true, transcript: { status: 'ECHEC', text: null, canRetry: true } },
      {
        kind: 'failed',
        text: "Impossible de mettre ce vocal par écrit. Vous pouvez toujours l'écouter.",
        canRetry: false,
      },
    ],
    [
      'said, purged',
      { purged: true, transcript: { status: 'FAITE', text: '  C’est fini.\n', canRetry: false } },
      {
        kind: 'said',
        heading: "Ce qu'a dit Louis :",
        text: 'C’est fini.',
        purgedNote: 'Vocal effacé (90 jours), texte gardé',
      },
    ],
    [
      'said, no author name',
      { authorName: ' ', transcript: { status: 'FAITE', text: 'Fini', canRetry: false } },
      { kind: 'said', heading: 'Ce qui a été dit :', text: 'Fini', purgedNote: null },
    ],
    [
      'nothing said',
      { transcript: { status: 'FAITE', text: '   ', canRetry: false } },
      { kind: 'silent', text: "Aucune parole détectée. Vous pouvez l'écouter.", purgedNote: null },
    ],
  ])('the transcript %s', (_name, fields, expected) => {
    expect(transcriptText(report({ kind: 'VOCAL', ...fields }))).toEqual(expected);
  });
});
