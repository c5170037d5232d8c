import type { PlatformLabel, PlatformStatus } from '../../core';

// The e-invoicing platform's word on an own invoice, as its list row tells it.

export const PLATFORM_LABEL_TEXT: Record<PlatformLabel, string> = {
  PAS_ENVOYEE: 'Pas envoyée',
  EN_COURS: 'Envoi en cours',
  A_VERIFIER: 'Envoi à vérifier',
  DEPOSEE: 'Déposée',
  RECUE: 'Reçue par le client',
  APPROUVEE: 'Approuvée par le client',
  REJETEE: 'Rejetée par la plateforme',
  REFUSEE: 'Refusée par le client',
};

export const platformLine = (status: PlatformStatus): string => `Plateforme : ${PLATFORM_LABEL_TEXT[status.label]}`;
