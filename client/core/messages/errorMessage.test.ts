import { describe, expect, it } from 'vitest';
import { ApiError } from '../api/ApiError';
import { errorMessage, type ErrorContext } from './errorMessage';
import { BANQUE_MESSAGES, FACTURE_MESSAGES, GENERAL_MESSAGES, MISSIONS_MESSAGES, PLANNING_MESSAGES } from './tables';

const GENERIC = 'Une erreur est survenue. Réessayez.';
const NETWORK = 'Impossible de joindre Pelmar. Vérifiez votre connexion internet.';
const QUARTER = "Trop d'essais. Réessayez dans un quart d'heure.";
const CHECK_INPUT = 'Vérifiez les informations saisies.';
const RATES_CHANGED = 'Les taux viennent de changer. Vérifiez la nouvelle liste avant de confirmer.';
const NOT_FOUND = 'Introuvable. Il a peut-être été retiré.';
const WRONG_CODE = "Le code n'est pas bon ou a expiré. Demandez-en un nouveau.";
const WRONG_ACCESS = "Ce code d'accès n'est pas bon ou a expiré. Demandez-en un nouveau à votre responsable.";
const DUPLICATE = 'Ce nom existe déjà dans votre catalogue.';

type Case = [label: string, status: number, code: string, context: ErrorContext | undefined, message: string];

// Each row pins one step of the rule order against the rule it must beat.
const cases: Case[] = [
  ['a context table wins over status 0', 0, 'TROP_LONG', 'banque', BANQUE_MESSAGES.TROP_LONG!],
  ['a context table wins over 429', 429, 'TROP_D_ENVOIS', 'missions', MISSIONS_MESSAGES.TROP_D_ENVOIS!],
  ['a context table wins over 400', 400, 'TROP_TOT', 'planning', PLANNING_MESSAGES.TROP_TOT!],
  [
    'a context table wins over the general table',
    409,
    'PAS_UN_BROUILLON',
    'facture',
    FACTURE_MESSAGES.PAS_UN_BROUILLON!,
  ],
  ['outside its context the general sentence', 409, 'PAS_UN_BROUILLON', 'banque', GENERAL_MESSAGES.PAS_UN_BROUILLON!],
  [
    'TROP_LONG in general is the dictation',
    413,
    'TROP_LONG',
    undefined,
    'Enregistrement trop long : 5 minutes au plus.',
  ],
  ['TROP_LONG in missions is the voice note', 413, 'TROP_LONG', 'missions', 'Vocal trop long : 2 minutes au plus.'],
  ['network failure whatever the code', 0, 'RESEAU', 'banque', NETWORK],
  ['status 0 wins over a general code', 0, 'CLIENT_INTROUVABLE', 'general', NETWORK],
  ['an aborted call reads as no answer', 0, 'ARRETE', undefined, NETWORK],
  ['429 wins over the general table', 429, 'CLIENT_INTROUVABLE', undefined, QUARTER],
  ['429 with DICTEE_EN_PAUSE is the pause', 429, 'DICTEE_EN_PAUSE', undefined, GENERAL_MESSAGES.DICTEE_EN_PAUSE!],
  ['429 with an unknown code', 429, 'ERREUR', 'frais', QUARTER],
  [
    'the pause exception holds in a context without the code',
    429,
    'DICTEE_EN_PAUSE',
    'missions',
    GENERAL_MESSAGES.DICTEE_EN_PAUSE!,
  ],
  ['a context table wins even without an answer', 0, 'PAS_UN_BROUILLON', 'facture', FACTURE_MESSAGES.PAS_UN_BROUILLON!],
  ['429 wins over the sign-in rule', 429, 'CODE_INVALIDE', 'connexion', QUARTER],
  ['401 at sign-in', 401, 'CODE_INVALIDE', 'connexion', WRONG_CODE],
  ['401 at pairing', 401, 'ERREUR', 'acces', WRONG_ACCESS],
  ['401 elsewhere with an unknown code', 401, 'SESSION_EXPIREE', 'general', GENERIC],
  ['401 at sign-in wins over a fixed code', 401, 'UNITE_ENTIERE', 'connexion', WRONG_CODE],
  ['401 at pairing wins over the general table', 401, 'CLIENT_INTROUVABLE', 'acces', WRONG_ACCESS],
  ['the pairing sentence is only for 401', 403, 'ERREUR', 'acces', GENERIC],
  ['a fixed code wins over 400', 400, 'UNITE_ENTIERE', undefined, 'Cette unité se compte en nombres entiers.'],
  [
    'a fixed code in a context without it',
    409,
    'CATALOGUE_PLEIN',
    'facture',
    'Votre catalogue compte déjà 500 fiches. Retirez-en une pour en ajouter.',
  ],
  ['the general table wins over 400', 400, 'SANS_LIGNE', 'missions', GENERAL_MESSAGES.SANS_LIGNE!],
  ['the general table wins over 404', 404, 'CLIENT_INTROUVABLE', undefined, GENERAL_MESSAGES.CLIENT_INTROUVABLE!],
  ['400 wins over NOM_EN_DOUBLE', 400, 'NOM_EN_DOUBLE', undefined, CHECK_INPUT],
  ['NOM_EN_DOUBLE with 409', 409, 'NOM_EN_DOUBLE', undefined, DUPLICATE],
  ['400 wins over TYPE_FIGE', 400, 'TYPE_FIGE', undefined, CHECK_INPUT],
  [
    'TYPE_FIGE with 409',
    409,
    'TYPE_FIGE',
    undefined,
    'Cet article a déjà du stock enregistré : son type et son unité ne changent plus.',
  ],
  ['NOM_EN_DOUBLE wins over 404', 404, 'NOM_EN_DOUBLE', undefined, DUPLICATE],
  ['unknown code with 404', 404, 'INCONNU', undefined, NOT_FOUND],
  ['unknown code with 409', 409, 'INCONNU', 'chiffres', RATES_CHANGED],
  ['unknown code with 500', 500, 'ERREUR', undefined, GENERIC],
  ['a code of another context is unknown here', 409, 'FERMEE', 'planning', RATES_CHANGED],
  ['an inherited property name is not a code', 404, 'constructor', 'facture', NOT_FOUND],
  [
    'the requests say where the identity shows',
    409,
    'IDENTITE_MANQUANTE',
    'demandes',
    "Complétez d'abord la raison sociale et le SIRET de votre entreprise : ils apparaissent sur la page de votre lien.",
  ],
  [
    'the folders say it in their own words',
    409,
    'IDENTITE_MANQUANTE',
    'dossiers',
    "Complétez d'abord la raison sociale et le SIRET de votre entreprise : ils apparaissent sur la page de votre client.",
  ],
  ['a taken slot in the requests', 409, 'CRENEAU_PRIS', 'demandes', "Ce créneau vient d'être pris."],
  ['a request code outside the requests is unknown', 409, 'A_PRECISER', 'general', RATES_CHANGED],
];

describe('errorMessage', () => {
  it.each(cases)('%s', (_label, status, code, context, message) => {
    expect(errorMessage(new ApiError({ status, code }), context)).toBe(message);
  });

  it.each([new Error('CLIENT_INTROUVABLE'), 'RESEAU', null, { status: 0, code: 'RESEAU' }])(
    'anything but an ApiError is the generic sentence: %s',
    (thrown) => {
      expect(errorMessage(thrown, 'banque')).toBe(GENERIC);
    },
  );
});
