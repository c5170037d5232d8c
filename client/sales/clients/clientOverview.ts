import { formatAmount, formatDate, formatInstantDate, type MissionWords } from '../../core';
import type { Tone } from '../../ui';
import type { Client, Overview, Section, SectionKey, SectionLine } from './clientRecord';

// What the client overview shows, from the overview the service answers.

type Toned = Tone | 'neutral';

export function contactLine(client: Client): string {
  const town = [client.postalCode, client.city].filter(Boolean).join(' ');
  const address = [client.addressLine1, client.addressLine2, town].filter(Boolean).join(', ');
  return [client.email, client.phone, address].filter(Boolean).join(' · ');
}

export function statusLine(client: Client, timeZone: string | null): string | null {
  if (!client.archived) return null;
  return client.anonymizedAt
    ? `Client anonymisé le ${formatInstantDate(client.anonymizedAt, timeZone)}`
    : 'Client archivé';
}

export function dueHelp(dueCount: number): string {
  if (dueCount === 0) return 'rien en attente';
  return dueCount === 1 ? '1 facture' : `${dueCount} factures`;
}

export function sectionLabel(key: SectionKey, words: MissionWords): string {
  switch (key) {
    case 'QUOTES':
      return 'Devis';
    case 'INVOICES':
      return 'Factures';
    case 'FOLDERS':
      return 'Dossiers administratifs';
    case 'MISSIONS':
      return words.plural;
    case 'DOCUMENTS':
      return 'Documents signés';
  }
}

const QUOTE_STATES: Record<string, [string, Toned]> = {
  BROUILLON: ['Brouillon', 'neutral'],
  EN_ATTENTE: ['Signé, en attente du client', 'pending'],
  EXPIRE: ['Expiré', 'neutral'],
  ACCEPTE: ['Accepté', 'ok'],
  REFUSE: ['Refusé', 'neutral'],
  REMPLACE: ['Remplacé', 'neutral'],
  ANNULE: ['Annulé', 'neutral'],
};
const INVOICE_STATES: Record<string, [string, Toned]> = {
  BROUILLON: ['Brouillon', 'neutral'],
  A_PAYER: ['À payer', 'pending'],
  EN_RETARD: ['En retard', 'pending'],
  PAYEE: ['Payée', 'ok'],
  ANNULEE_PAR_AVOIR: ['Annulée par un avoir', 'neutral'],
  A_REMBOURSER: ['Trop payé : à rembourser', 'pending'],
};
const FOLDER_STATES: Record<string, [string, Toned]> = {
  A_COMPLETER: ['À compléter', 'neutral'],
  A_VERIFIER: ['À vérifier', 'pending'],
  COMPLET: ['Complet', 'ok'],
};

function missionState(state: string, words: MissionWords): [string, Toned] {
  const e = words.feminine ? 'e' : '';
  switch (state) {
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

export type OverviewLine = { id: string; title: string; detail: string; tone: Toned };

const joined = (parts: (string | null | undefined)[]): string => parts.filter((p): p is string => !!p).join(' · ');
const dateOf = (date: string | null): string | null => (date ? formatDate(date.slice(0, 10)) : null);
const amountOf = (cents: number | null): string | null => (cents === null ? null : formatAmount(cents));

export function overviewLine(key: SectionKey, line: SectionLine, words: MissionWords): OverviewLine {
  switch (key) {
    case 'QUOTES': {
      const [text, tone] = QUOTE_STATES[line.state] ?? ['Brouillon', 'neutral'];
      return {
        id: line.id,
        title: line.label ?? 'Devis en préparation',
        detail: joined([text, amountOf(line.amountCents), dateOf(line.date)]),
        tone,
      };
    }
    case 'INVOICES': {
      const credit = line.kind === 'AVOIR' && line.state !== 'BROUILLON';
      const draft = line.state === 'BROUILLON';
      const [text, tone] = credit
        ? ['Avoir', 'neutral' as Toned]
        : (INVOICE_STATES[line.state] ?? INVOICE_STATES.A_PAYER!);
      const amount =
        draft || line.amountCents === null
          ? null
          : formatAmount(credit ? -Math.abs(line.amountCents) : line.amountCents);
      return {
        id: line.id,
        title: line.label ?? 'Facture en préparation',
        detail: joined([text, amount, dateOf(line.date)]),
        tone,
      };
    }
    case 'FOLDERS': {
      const [text, tone] = line.archived
        ? ['Rangé', 'neutral' as Toned]
        : (FOLDER_STATES[line.state] ?? ['À compléter', 'neutral']);
      return { id: line.id, title: line.label ?? 'Dossier', detail: joined([text, dateOf(line.date)]), tone };
    }
    case 'MISSIONS': {
      const [text, tone] = missionState(line.state, words);
      return {
        id: line.id,
        title: line.label ?? words.singular,
        detail: joined([text, dateOf(line.date) ?? 'Sans date']),
        tone,
      };
    }
    case 'DOCUMENTS': {
      const text = line.archived
        ? 'Rangé'
        : line.state === 'IMPORTE'
          ? 'Importé'
          : line.state === 'SIGNE'
            ? 'Signé'
            : 'Envoyé';
      return {
        id: line.id,
        title: line.label ?? 'Document',
        detail: joined([text, dateOf(line.date)]),
        tone: line.state === 'IMPORTE' && !line.archived ? 'pending' : 'ok',
      };
    }
  }
}

/** What is still open, in the order the confirmation lists it. */
export function openPhrases(
  overview: Overview,
  whole: Partial<Record<SectionKey, Section>>,
  words: MissionWords,
): string[] {
  const lines = (key: SectionKey) => whole[key]?.lines ?? [];
  const due = overview.totals.dueCount;
  const quotes = lines('QUOTES').filter((l) => l.state === 'EN_ATTENTE').length;
  const folders = lines('FOLDERS').filter((l) => !l.archived).length;
  const missions = lines('MISSIONS').filter((l) => l.state === 'A_FAIRE' || l.state === 'COMMENCEE').length;
  const phrases: string[] = [];
  if (due > 0) phrases.push(due === 1 ? '1 facture à payer' : `${due} factures à payer`);
  if (quotes > 0) phrases.push(`${quotes} devis en attente`);
  if (folders > 0) phrases.push(folders === 1 ? '1 dossier ouvert' : `${folders} dossiers ouverts`);
  if (missions > 0)
    phrases.push(`${missions} ${(missions === 1 ? words.singular : words.plural).toLowerCase()} en cours`);
  return phrases;
}

export function archiveText(name: string, phrases: readonly string[], words: MissionWords): string {
  const base =
    `${name} ne vous sera plus proposé pour les nouveaux devis, factures, dossiers et ${words.plural.toLowerCase()}. ` +
    'Tout ce qui existe est gardé, et vous pourrez ressortir ce client à tout moment.';
  return phrases.length === 0
    ? base
    : `${base} Il reste : ${phrases.join(', ')}. Les relances et les dossiers continuent.`;
}

export const ANONYMIZE_TEXT =
  'Son nom, ses coordonnées et ses demandes seront effacés. Ses factures et devis signés restent tels quels. Ce geste est définitif.';

export function anonymizeRefusal(code: string, words: MissionWords): string | null {
  switch (code) {
    case 'FACTURE_EN_COURS':
      return "Réglez ou annulez d'abord ses factures en cours.";
    case 'MISSION_EN_COURS':
      return `Terminez ou annulez d'abord ses ${words.plural.toLowerCase()} en cours.`;
    case 'ACTION_EN_COURS':
      return 'Un envoi à ce client part en ce moment. Réessayez dans une minute.';
    default:
      return null;
  }
}
