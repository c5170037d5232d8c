// What the strip and its notices say.
export const DEFAULT_LABEL = 'Envoi programmé';
export const LOCAL_CANCELLED = "Annulé : rien n'a été enregistré.";
export const SENT = 'Envoyé.';
export const ON_ITS_WAY = 'Envoi au client en cours…';
export const EMAIL_CANCELLED = "Envoi annulé : rien n'est parti.";
export const APPROVED_CANCELLED = 'Envoi annulé.';
export const RECEIVED_CANCELLED = "Annulé : rien n'est parti.";
export const TOO_LATE = "Trop tard, c'est déjà parti.";
export const CANCEL_FAILED = 'Une erreur est survenue. Réessayez.';
