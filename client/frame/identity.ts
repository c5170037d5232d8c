// The signed-in identity (the answer of `me`), as the frame reads it.
// Kept here until the core exports its own `me` contract; then this file re-exports it.
export type Role = 'ADMIN' | 'FIELD';
export type TradePack = 'CHANTIER' | 'INTERVENTION' | 'COMMANDE' | 'DOSSIER' | null;

export type Identity = {
  role: Role;
  user: { id: string; displayName: string; email?: string };
  organization: { id?: string; name: string; tradePack: TradePack; timeZone: string };
  serverTime: string;
};
