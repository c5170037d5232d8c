// Rules of the company identity shared with the service (contracts/company_*.json):
// the territory of a postal code, the trade pack suggested by an activity code, the
// legal forms and the trade packs with their words.

export const TERRITORIES = ['FR_METRO', 'REUNION', 'GUADELOUPE', 'MARTINIQUE', 'GUYANE', 'MAYOTTE'] as const;
export type Territory = (typeof TERRITORIES)[number];

export const TRADE_PACKS = [
  { code: 'CHANTIER', singular: 'Chantier', plural: 'Chantiers' },
  { code: 'INTERVENTION', singular: 'Intervention', plural: 'Interventions' },
  { code: 'COMMANDE', singular: 'Commande', plural: 'Commandes' },
  { code: 'DOSSIER', singular: 'Dossier', plural: 'Dossiers' },
] as const;
export type TradePack = (typeof TRADE_PACKS)[number]['code'];

export const LEGAL_FORMS = [
  { code: '1000', label: 'Entrepreneur individuel' },
  { code: '5498', label: 'EURL' },
  { code: '5499', label: 'SARL' },
  { code: '5710', label: 'SAS' },
  { code: '5720', label: 'SASU' },
  { code: '5202', label: 'SNC' },
  { code: '6540', label: 'SCI' },
  { code: '9220', label: 'Association' },
  { code: '0000', label: 'Autre forme' },
] as const;
export const OTHER_LEGAL_FORM = '0000';

export function isListedLegalForm(code: string): boolean {
  return LEGAL_FORMS.some((f) => f.code === code);
}

/** The label of a legal form code; a code outside the table reads "Autre forme". */
export function legalFormLabel(code: string): string {
  return LEGAL_FORMS.find((f) => f.code === code)?.label ?? 'Autre forme';
}

const OVERSEAS: Readonly<Record<string, Territory>> = {
  '971': 'GUADELOUPE',
  '972': 'MARTINIQUE',
  '973': 'GUYANE',
  '974': 'REUNION',
  '976': 'MAYOTTE',
};

export function territoryOfPostalCode(postalCode: string): Territory | null {
  if (!/^[0-9]{5}$/.test(postalCode)) return null;
  if (postalCode.startsWith('97') || postalCode.startsWith('98')) return OVERSEAS[postalCode.slice(0, 3)] ?? null;
  return 'FR_METRO';
}

export function isCorsicanPostalCode(postalCode: string): boolean {
  return /^20[0-9]{3}$/.test(postalCode);
}

// NAF divisions by the name the trade gives its jobs.
const DIVISIONS: readonly { from: number; to: number; pack: TradePack }[] = [
  { from: 41, to: 43, pack: 'CHANTIER' },
  { from: 33, to: 33, pack: 'INTERVENTION' },
  { from: 80, to: 81, pack: 'INTERVENTION' },
  { from: 95, to: 96, pack: 'INTERVENTION' },
  { from: 10, to: 32, pack: 'COMMANDE' },
  { from: 45, to: 47, pack: 'COMMANDE' },
  { from: 62, to: 66, pack: 'DOSSIER' },
  { from: 69, to: 75, pack: 'DOSSIER' },
  { from: 85, to: 88, pack: 'DOSSIER' },
];

export type NafNomenclature = 'NAFRev2' | 'NAF2025';

export function tradePackOfNaf(nafCode: string, nomenclature: NafNomenclature | null): TradePack | null {
  const code = nafCode.trim().toUpperCase();
  if (!/^[0-9]{2}\.?[0-9]{2}[A-Z]$/.test(code)) return null;
  const division = Number(code.slice(0, 2));
  // The 2025 nomenclature moved the motor trade (division 45) elsewhere.
  if (nomenclature === 'NAF2025' && division === 45) return null;
  if (nomenclature !== 'NAF2025' && nomenclature !== 'NAFRev2') return null;
  return DIVISIONS.find((d) => division >= d.from && division <= d.to)?.pack ?? null;
}

export function tradePackPlural(code: TradePack): string {
  return TRADE_PACKS.find((p) => p.code === code)?.plural ?? '';
}
