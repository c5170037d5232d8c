import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { slotText } from '../frame';
import { recipientText, rewrittenNotice } from './ReplyScreen';

// West of Greenwich a date read as UTC midnight falls on the day before: the weekday must be the date's own.
describe('reply texts in an overseas zone', () => {
  const zone = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = 'America/Guadeloupe';
  });
  afterAll(() => {
    process.env.TZ = zone;
  });

  it.each([
    [{ date: '2025-04-01', debut: '09:00', fin: '10:30' }, 'mardi 1er avril, de 9 h 00 à 10 h 30'],
    [{ date: '2025-07-14', debut: '08:00', fin: '17:00', jours: 3 }, '3 jours à partir du lundi 14 juillet, 8 h 00'],
    [{ date: '2026-03-29', debut: '08:00', fin: '09:00', jours: 1 }, 'dimanche 29 mars, de 8 h 00 à 9 h 00'],
  ])('%o', (slot, text) => {
    expect(new Date(2025, 3, 1).getTimezoneOffset()).toBe(240);
    expect(slotText(slot)).toBe(text);
  });

  it('says what the next slot is, or only that the slot was taken', () => {
    const draft = {
      kind: 'CRENEAU' as const,
      to: 'lea@exemple.fr',
      toName: 'Léa',
      subject: 's',
      text: 't',
      slot: {
        date: '2025-04-01',
        debut: '09:00',
        fin: '10:30',
        startsAt: '2025-04-01T13:00:00.000Z',
        endsAt: '2025-04-01T14:30:00.000Z',
      },
    };
    expect(rewrittenNotice(draft)).toBe(
      "Ce créneau vient d'être pris. Nouveau créneau proposé : mardi 1er avril, de 9 h 00 à 10 h 30. Le texte a été réécrit, relisez-le.",
    );
    expect(rewrittenNotice({ ...draft, slot: null })).toBe("Ce créneau vient d'être pris.");
    expect(recipientText(draft)).toBe('Pour : Léa — lea@exemple.fr');
    expect(recipientText({ ...draft, toName: null })).toBe('Pour : lea@exemple.fr');
  });
});
