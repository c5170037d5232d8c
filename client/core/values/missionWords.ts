import { z } from 'zod';

// What a mission is called depends on the organisation's trade pack.
export const TRADE_PACKS = ['CHANTIER', 'INTERVENTION', 'COMMANDE', 'DOSSIER'] as const;
export const tradePackSchema = z.enum(TRADE_PACKS);
export type TradePack = z.infer<typeof tradePackSchema>;

export type MissionWords = {
  singular: string;
  plural: string;
  feminine: boolean;
  listTitle: string;
  creation: string;
  fromQuote: string;
  noneRunning: string;
  noneForWorker: string;
  closed: string;
  ofThe: string;
};

const WORDS: Record<TradePack | 'NONE', { singular: string; plural: string; feminine: boolean }> = {
  CHANTIER: { singular: 'Chantier', plural: 'Chantiers', feminine: false },
  INTERVENTION: { singular: 'Intervention', plural: 'Interventions', feminine: true },
  COMMANDE: { singular: 'Commande', plural: 'Commandes', feminine: true },
  DOSSIER: { singular: 'Dossier', plural: 'Dossiers', feminine: false },
  NONE: { singular: 'Mission', plural: 'Missions', feminine: true },
};

// French elides the article before a vowel or a mute h.
function startsWithVowel(word: string): boolean {
  return /^[aeiouyhàâäéèêëîïôöùûü]/i.test(word);
}

export function missionWords(tradePack: TradePack | null | undefined): MissionWords {
  const { singular, plural, feminine } = WORDS[tradePack ?? 'NONE'];
  const w = singular.toLowerCase();
  const W = plural.toLowerCase();
  const elided = startsWithVowel(w);
  const article = elided ? "l'" : feminine ? 'la ' : 'le ';
  return {
    singular,
    plural,
    feminine,
    listTitle: `Mes ${W}`,
    creation: `${feminine ? 'Nouvelle' : 'Nouveau'} ${w}`,
    fromQuote: `Créer ${article}${w}`,
    noneRunning: `${feminine ? 'Aucune' : 'Aucun'} ${w} en cours.`,
    noneForWorker: `${feminine ? 'Aucune' : 'Aucun'} ${w} pour vous en ce moment.`,
    closed: feminine ? `Cette ${w} n'est plus ouverte.` : `Ce ${w} n'est plus ouvert.`,
    ofThe: elided ? `de l'${w}` : feminine ? `de la ${w}` : `du ${w}`,
  };
}

/** The status of a mission in words and its tone; its participle agrees with the mission word. */
export function missionStatusLabel(status: string, words: MissionWords): [string, 'neutral' | 'pending' | 'ok'] {
  const e = words.feminine ? 'e' : '';
  switch (status) {
    case 'COMMENCEE':
      return [`Commencé${e}`, 'pending'];
    case 'TERMINEE':
      return [`Terminé${e}`, 'ok'];
    case 'ANNULEE':
      return [`Annulé${e}`, 'neutral'];
    default:
      return ['À faire', 'neutral'];
  }
}
