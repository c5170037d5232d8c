import { describe, expect, it } from 'vitest';
import type { ClientRequest } from '../core';
import {
  dialNumber,
  lightLine,
  nextStep,
  primaryButton,
  receptionLine,
  secondaryActions,
  statusText,
  understoodLine,
} from './requestView';

type Reading = NonNullable<ClientRequest['detail']>;

const reading = (over: Partial<Reading> = {}): Reading => ({
  reason: null,
  lines: [],
  missing: [],
  restockKnown: false,
  slot: null,
  staleAgenda: null,
  question: null,
  ...over,
});

const request = (over: Partial<ClientRequest> = {}): ClientRequest => ({
  id: 'r1',
  source: 'COLLE',
  receivedAt: '2026-03-28T23:30:00.000Z',
  timeZone: 'Europe/Paris',
  status: 'A_TRAITER',
  readingState: 'LUE',
  light: 'VERT',
  attachmentsCount: 0,
  contact: { name: 'Léa Martin', email: 'lea@exemple.fr', phone: null, address: null },
  contactConfirmed: true,
  wanted: '',
  formItems: [],
  wished: { kind: 'ASAP', date: null, from: '2026-03-29', to: '2026-07-29' },
  detail: reading(),
  quoteId: null,
  clientId: null,
  clientName: null,
  ...over,
});

const SLOT = { date: '2025-04-01', debut: '09:00', fin: '10:30' };

describe('status text', () => {
  it.each([
    [{ readingState: 'INDESIRABLE', light: 'VERT' }, 'Probablement indésirable', 'neutral'],
    [{ readingState: 'A_LIRE_VOUS_MEME', light: null }, 'À lire vous-même', 'pending'],
    [{ readingState: 'LUE', light: 'VERT' }, 'Prête', 'ok'],
    [{ readingState: 'LUE', light: 'ORANGE' }, 'Avec délai', 'pending'],
    [{ readingState: 'LUE', light: 'ROUGE' }, 'À préciser', 'pending'],
    [{ readingState: 'EN_COURS', light: null }, 'Lecture en cours', 'neutral'],
  ] as const)('%o', (fields, text, tone) => expect(statusText(fields)).toEqual({ text, tone }));
});

describe('light line', () => {
  it.each([
    [
      'green with a slot',
      'VERT',
      reading({ slot: SLOT }),
      'Devis prêt à préparer · créneau proposé mardi 1er avril, de 9 h 00 à 10 h 30',
    ],
    ['green without slot', 'VERT', reading(), 'Devis prêt à préparer'],
    [
      'stock with a known delay',
      'ORANGE',
      reading({ reason: 'STOCK', missing: ['Tuile', 'Faîtière'], restockKnown: true, slot: SLOT }),
      'À commander : Tuile, Faîtière · créneau proposé mardi 1er avril, de 9 h 00 à 10 h 30',
    ],
    [
      'stock with an unknown delay hides the slot',
      'ORANGE',
      reading({ reason: 'STOCK', missing: ['Tuile'], restockKnown: false, slot: SLOT }),
      'À commander, délai inconnu : Tuile',
    ],
    [
      'no room in the wished time',
      'ORANGE',
      reading({ reason: 'PLANNING', slot: SLOT }),
      'Pas de place dans la période demandée · premier créneau libre mardi 1er avril, de 9 h 00 à 10 h 30',
    ],
    ['no room at all', 'ORANGE', reading({ reason: 'PLANNING' }), 'Pas de place dans les 4 prochains mois'],
    [
      'no hours',
      'ORANGE',
      reading({ reason: 'HORAIRES' }),
      'Indiquez vos jours et horaires dans les réglages du planning pour proposer un créneau',
    ],
    [
      'unmatched',
      'ROUGE',
      reading({ reason: 'NON_RELIE' }),
      'Une partie de la demande ne correspond à rien dans votre catalogue',
    ],
    ['quantity', 'ROUGE', reading({ reason: 'QUANTITE' }), 'Quantité à préciser'],
    ['nothing asked', 'ROUGE', reading({ reason: 'VIDE' }), "Rien de précis n'est demandé"],
    ['another reason', 'ROUGE', reading({ reason: 'PAS_CLAIR' }), 'Demande à préciser'],
  ] as const)('%s', (_name, light, detail, text) => expect(lightLine(request({ light, detail }))).toBe(text));

  it('shows none without a light or a reading', () => {
    expect(lightLine(request({ light: null }))).toBeNull();
    expect(lightLine(request({ detail: null }))).toBeNull();
  });
});

describe('next step and buttons', () => {
  const phoneOnly = { name: 'Paul', email: null, phone: '+590 (0)6-90 12 34 56', address: null };
  it.each([
    [
      'a confirmed e-mail and a red light asks the question first',
      request({ light: 'ROUGE' }),
      'Poser la question',
      ['Préparer le devis', 'Vérifier les coordonnées', 'Créer le client', 'Ignorer', 'Retour'],
    ],
    [
      'an unconfirmed e-mail and a red light asks to check it',
      request({ light: 'ROUGE', contactConfirmed: false }),
      null,
      ['Poser la question', 'Préparer le devis', 'Vérifier les coordonnées', 'Ignorer', 'Retour'],
    ],
    [
      'a green request prepares the quote and replies',
      request(),
      'Préparer le devis',
      ['Répondre au client', 'Vérifier les coordonnées', 'Créer le client', 'Ignorer', 'Retour'],
    ],
    [
      'a phone only is called',
      request({ contact: phoneOnly, contactConfirmed: false }),
      'Préparer le devis',
      ['Appeler +590 (0)6-90 12 34 56', 'Vérifier les coordonnées', 'Ignorer', 'Retour'],
    ],
    [
      'unwanted offers no reply',
      request({ readingState: 'INDESIRABLE', light: null, detail: null }),
      null,
      ['Préparer le devis', 'Vérifier les coordonnées', 'Créer le client', 'Ignorer', 'Retour'],
    ],
    [
      'being read offers no quote',
      request({ readingState: 'EN_COURS', light: null, detail: null }),
      null,
      ['Vérifier les coordonnées', 'Créer le client', 'Ignorer', 'Retour'],
    ],
    [
      'to read yourself asks the assistant',
      request({ readingState: 'A_LIRE_VOUS_MEME', light: null, detail: null }),
      "Lire avec l'assistant",
      ['Répondre au client', 'Préparer le devis', 'Vérifier les coordonnées', 'Créer le client', 'Ignorer', 'Retour'],
    ],
    [
      'an ignored request is reopened',
      request({ status: 'IGNOREE', quoteId: 'q1', clientId: 'c1' }),
      'Ouvrir le devis',
      ['Répondre au client', 'Vérifier les coordonnées', 'Rouvrir', 'Retour'],
    ],
    [
      'a handled request is neither ignored nor reopened',
      request({ status: 'TRAITEE', quoteId: 'q1', clientId: 'c1' }),
      'Ouvrir le devis',
      ['Répondre au client', 'Vérifier les coordonnées', 'Retour'],
    ],
  ])('%s', (_name, shown, primary, secondary) => {
    expect(primaryButton(shown, false)).toBe(primary);
    expect(secondaryActions(shown, false).map((a) => a.label)).toEqual(secondary);
  });

  it('with the contact form open saves or cancels only', () => {
    expect(primaryButton(request({ quoteId: 'q1' }), true)).toBe('Enregistrer les coordonnées');
    expect(secondaryActions(request(), true).map((a) => a.label)).toEqual(['Annuler']);
  });

  it('calls the digits, a "+" kept only first', () => {
    expect(nextStep(request({ contact: phoneOnly }))).toEqual({ kind: 'APPELER', phone: phoneOnly.phone });
    expect(dialNumber('+590 (0)6-90 12 34 56')).toBe('+5900690123456');
    expect(dialNumber('06 90 +12 34 56')).toBe('0690123456');
    expect(dialNumber(' +33 6 12')).toBe('+33612');
  });
});

describe('texts of the sheet', () => {
  it('dates the reception in the request’s own zone', () => {
    expect(receptionLine(request())).toBe('Email collé · 29/03/2026 à 00:30');
    expect(receptionLine(request({ timeZone: 'America/Guadeloupe' }))).toBe('Email collé · 28/03/2026 à 19:30');
  });

  it.each([
    [{ itemId: 'i1', label: 'Tuile', qtyMilli: 12000, unit: 'PIECE' }, 'Tuile · 12 pièces'],
    [
      { itemId: null, label: 'radiateurs', qtyMilli: 3000, unit: null },
      'radiateurs (pas dans votre catalogue) · quantité à préciser',
    ],
    [{ itemId: 'i1', label: 'Pose', qtyMilli: null, unit: 'HEURE' }, 'Pose · quantité à préciser'],
  ])('%o', (line, text) => expect(understoodLine(line)).toBe(text));
});
