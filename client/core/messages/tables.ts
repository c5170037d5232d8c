// The French sentences of the service's code words, one table per family of
// screens. A context's own table is read before the general one, because the
// same code can mean different things in different families.

export type MessageTable = Readonly<Record<string, string>>;

export const GENERAL_MESSAGES: MessageTable = {
  CLIENT_INTROUVABLE: "Ce client n'existe plus. Choisissez-en un autre.",
  ARTICLE_INTROUVABLE: "Un article de ce devis n'existe plus dans votre catalogue.",
  TOTAL_TROP_GRAND: 'Le total de ce devis est trop grand.',
  PAS_UN_BROUILLON: 'Ce devis est déjà signé : il ne se modifie plus.',
  CORRECTION: 'Ce brouillon corrige un devis signé : il ne peut pas être supprimé.',
  STATUT_INCOMPATIBLE: "Ce n'est plus possible pour ce devis. Rechargez la liste.",
  STOCK_HORS_BORNES: "Quantité trop grande pour votre stock : l'accord n'a pas été enregistré.",
  DEVIS_CHANGE:
    "Le devis a changé depuis cet aperçu (modification ou nouveau taux). Relisez-le avant de signer : rien n'a été signé.",
  SIGNATURE_MANQUANTE: "Enregistrez d'abord votre signature.",
  TAUX_A_CONFIRMER: "Confirmez d'abord vos taux.",
  SANS_CLIENT: "Choisissez d'abord le client.",
  CLIENT_ANONYMISE: 'Ce client a été anonymisé : sa fiche ne change plus et rien ne lui est envoyé.',
  SANS_LIGNE: 'Ajoutez au moins une ligne.',
  IDENTITE_MANQUANTE: "Complétez d'abord les informations de votre entreprise.",
  ASSURANCE_MANQUANTE:
    "Indiquez d'abord votre assurance professionnelle : votre métier doit la faire figurer sur ses devis.",
  PAS_ENVOYABLE: 'Seul un devis signé peut être envoyé au client.',
  ENVOI_EN_COURS: "Un envoi de ce devis est déjà en cours. Attendez qu'il soit parti.",
  FACTURE_EXISTE: "Ce devis a une facture : il ne s'annule plus. Faites plutôt un avoir sur la facture.",
  DICTEE_INCOMPRISE: "Pelmar n'a pas compris. Réessayez en citant les articles de votre catalogue.",
  DICTEE_EN_PAUSE: "La dictée est en pause jusqu'au mois prochain. Vous pouvez créer votre devis à la main.",
  DICTEE_INDISPONIBLE: "La dictée n'est pas disponible pour l'instant. Vous pouvez créer votre devis à la main.",
  TROP_LONG: 'Enregistrement trop long : 5 minutes au plus.',
  PAS_UN_AUDIO: "Cet enregistrement n'a pas pu être lu. Réessayez.",
};

export const FACTURE_MESSAGES: MessageTable = {
  PAS_UN_BROUILLON: 'Cette facture est déjà émise : elle ne se modifie plus. Une correction passe par un avoir.',
  FACTURE_CHANGEE:
    "La facture a changé depuis cet aperçu (modification ou nouveau taux). Relisez-la : rien n'a été émis.",
  PAS_UNE_FACTURE_EMISE: "Ce n'est possible que sur une facture émise.",
  QUANTITE_TROP_GRANDE: 'Quantité trop grande : on ne peut pas reprendre plus que ce qui reste sur la facture.',
  RIEN_A_CREDITER: 'Tout est déjà repris par des avoirs sur cette facture.',
  DEVIS_DEJA_FACTURE: 'Ce devis a déjà une facture en cours.',
  SOLDE_DEJA_EMIS: "La facture de solde de ce devis est déjà émise : plus d'acompte possible.",
  ACOMPTE_TROP_GRAND: 'Cet acompte dépasse ce qui reste à demander sur le devis.',
  ACOMPTE_NON_PREVU: "Le devis ne prévoit pas d'acompte : choisissez un pourcentage ou un montant.",
  ACOMPTES_SUPERIEURS: "Les acomptes déjà facturés dépassent le montant des travaux : rien n'a été émis.",
  ACOMPTE_DEJA_DEDUIT:
    "Cet acompte est déjà déduit d'une facture de solde. Faites d'abord un avoir sur la facture de solde.",
  AVOIR_TOTAL_SEULEMENT: "Une facture d'acompte s'annule en entier : choisissez « Toute la facture ».",
  DEVIS_PAS_ACCEPTE: 'Seul un devis accepté par le client peut être facturé.',
  NUMEROTATION_DEJA_COMMENCEE:
    'La numérotation de cette année a déjà commencé : le numéro de départ ne se change plus.',
  TOTAL_TROP_GRAND: 'Le total de cette facture est trop grand.',
  ARTICLE_INTROUVABLE: "Un article de cette facture n'existe plus dans votre catalogue.",
  PAIEMENT_INTROUVABLE: 'Ce paiement est introuvable.',
  PAIEMENT_DEJA_ANNULE: 'Ce paiement est déjà annulé.',
  REMBOURSEMENT_A_ANNULER:
    "Ce paiement a été remboursé au client : annulez d'abord le remboursement dans « Mes recettes ».",
  POINTE_SUR_RELEVE: "Ce paiement est pointé sur votre relevé : annulez d'abord son pointage dans « Ma banque ».",
  STOCK_HORS_BORNES: "Quantité trop grande pour votre stock : rien n'a été émis.",
  CLIENT_INCOMPLET: "Complétez d'abord la fiche du client (adresse, particulier ou professionnel).",
  TVA_NUMERO_MANQUANT: "Ajoutez d'abord votre numéro de TVA dans les réglages des factures.",
  CAPITAL_MANQUANT: "Ajoutez d'abord le capital de votre société dans les réglages des factures.",
  TAUX_NON_CONFIRMES: "Confirmez d'abord vos taux de TVA.",
  AUCUNE_LIGNE: 'Ajoutez au moins une ligne.',
  DATE_TRAVAUX_INVALIDE: "La date des travaux ou de la vente ne peut être ni dans le futur, ni il y a plus d'un an.",
  PAS_ENVOYABLE: 'Seule une facture ou un avoir émis peut être envoyé au client.',
  ENVOI_EN_COURS: "Un envoi de cette facture est déjà en cours. Attendez qu'il soit parti.",
  NON_BRANCHEE: "Activez d'abord la réception et l'envoi par la plateforme officielle (« Factures reçues »).",
  CLIENT_HORS_ANNUAIRE: 'Ce client ne reçoit pas encore par la plateforme : envoyez-la par email.',
  DEJA_DEPOSEE: 'Cette facture est déjà partie par la plateforme.',
  FACTURE_ANNULEE: 'Cette facture est annulée par un avoir : elle ne part pas par la plateforme.',
  EN_COURS: 'Un envoi par la plateforme est déjà en cours pour cette facture.',
};

export const CHIFFRES_MESSAGES: MessageTable = {
  TAUX_REQUIS: 'Choisissez le taux de TVA de cette recette.',
  TAUX_NON_CONFIRME: 'Ce taux de TVA ne fait pas partie de vos taux confirmés.',
  TAUX_INTERDIT: 'Vous ne facturez pas la TVA : pas de taux à choisir.',
  DATE_FUTURE: 'La date ne peut pas être dans le futur.',
  DEJA_ANNULEE: 'Cette écriture est déjà annulée.',
  DEJA_DECLAREE: 'Cette période est déjà notée comme déclarée.',
  PERIODE_NON_TERMINEE: "Vous pourrez déclarer cette période une fois qu'elle sera terminée.",
  TAUX_MANQUANT: 'Un taux manque pour cette période : vérifiez vos taux.',
  REGLAGES_INCOMPLETS: "Dites-nous d'abord à quel rythme vous déclarez à l'URSSAF.",
  REMBOURSEMENT_TROP_GRAND: 'Ce remboursement dépasse ce que le client a payé.',
  PAS_MICRO: 'Cet écran est réservé aux micro-entreprises.',
  ECRITURE_NON_ANNULABLE: "Cette écriture vient d'une facture : annulez le paiement sur la facture.",
};

export const MISSIONS_MESSAGES: MessageTable = {
  FERMEE: 'Cette fiche est close : rouvrez-la pour la modifier.',
  TRANSITION_INTERDITE: "Ce changement n'est plus possible : la fiche a changé entre-temps.",
  SALARIE_INVALIDE: "Un des salariés choisis n'est plus actif. Rechargez la liste.",
  LIEN_INVALIDE: 'Ce client ou ce devis est introuvable.',
  TROP_GROS: 'Fichier trop lourd.',
  TROP_LONG: 'Vocal trop long : 2 minutes au plus.',
  PHOTO_TROP_GRANDE: 'Photo trop grande.',
  FICHIER_INVALIDE: "Ce fichier n'a pas pu être envoyé.",
  TROP_D_ENVOIS: "Trop d'envois d'un coup, réessayez dans un moment.",
  DEJA_DECIDEE: 'Cette carte a déjà été traitée. La fiche est à jour.',
  STATUT_IMPOSSIBLE: "Ce changement n'est plus possible : la fiche a changé entre-temps.",
  DEJA_RELANCE: 'Un nouvel essai a déjà été demandé pour ce vocal.',
  PAS_EN_ECHEC: 'Ce vocal est déjà en cours ou mis par écrit.',
};

export const BANQUE_MESSAGES: MessageTable = {
  TROP_DE_LIGNES:
    'Ce fichier contient plus de 5000 opérations : exportez une période plus courte, par exemple un mois.',
  TROP_LONG:
    'Relevé trop long : 10 pages et 5 Mo au plus. Importez un mois à la fois, ou le fichier CSV de votre banque.',
  PAS_UN_PDF: "Ce fichier n'a pas pu être ouvert. Choisissez le fichier de votre banque (CSV, OFX ou PDF).",
  PAS_UN_RELEVE: 'Ce fichier ne ressemble pas à un relevé de compte.',
  PLUSIEURS_COMPTES: 'Ce fichier contient plusieurs comptes : exportez-en un seul à la fois.',
  ILLISIBLE: "Ce relevé n'a pas pu être lu. Essayez le fichier CSV de votre banque.",
  INDISPONIBLE:
    "La lecture des relevés PDF n'est pas disponible pour l'instant. Importez le fichier CSV de votre banque.",
  BUDGET:
    "La lecture des relevés PDF est en pause jusqu'au mois prochain. Le fichier CSV de votre banque reste possible.",
  PLAFOND:
    "La lecture des relevés PDF est en pause jusqu'au mois prochain. Le fichier CSV de votre banque reste possible.",
  RIEN_A_IMPORTER: 'Rien de nouveau dans ce fichier : tout est déjà importé.',
  RELEVE_PAS_JUSTE: "Le relevé ne tombe pas juste : vérifiez les lignes avant d'importer.",
  HORS_PERIODE: 'Une opération est en dehors de la période du relevé, ou dans le futur.',
  AUCUNE_LIGNE: 'Aucune opération lue dans ce fichier.',
  DATE_FUTURE: 'La date ne peut pas être dans le futur.',
  LIGNES_POINTEES: "Une opération de ce relevé est déjà pointée : annulez d'abord son pointage.",
  LIGNES_RELIEES: "Une opération de ce relevé est reliée à un de vos frais : déliez-la d'abord dans Mes frais.",
  DEJA_RETIRE: 'Ce relevé est déjà retiré.',
  DEJA_POINTEE: 'Cette opération est déjà pointée.',
  MAUVAIS_SENS: "Ce choix ne correspond pas au sens de l'opération (entrée ou sortie).",
  FACTURE_INTROUVABLE: "Cette facture n'est plus à payer.",
  MONTANT_INVALIDE: "Montant trop grand : il dépasse le reste à payer ou l'opération.",
  PAIEMENT_INTROUVABLE: "Ce paiement n'existe plus.",
  PAIEMENT_DEJA_POINTE: 'Ce paiement est déjà relié à une autre opération.',
  MONTANT_DIFFERENT: "Le paiement noté n'a pas le même montant que l'opération.",
  DECLARATION_INTROUVABLE: "Cette période n'est pas notée comme déclarée.",
  DECLARATION_DEJA_PAYEE: 'Cette période est déjà notée payée.',
  RECETTE_REFUSEE: 'Cette recette ne peut pas être ajoutée sans facture.',
  DEJA_ANNULE: 'Ce pointage est déjà annulé.',
  REMBOURSEMENT_A_ANNULER:
    "Ce paiement a été remboursé au client : annulez d'abord le remboursement dans « Mes recettes ».",
};

export const FRAIS_MESSAGES: MessageTable = {
  INTROUVABLE: "Ce frais n'existe plus. Rechargez la liste.",
  DEJA_POINTEE: "Cette opération est déjà pointée dans Ma banque : elle n'est pas un frais.",
  TVA_REQUISE: 'Choisissez la TVA de ce frais (ou « je ne sais pas »).',
  TVA_INVALIDE: 'Ce choix de TVA ne convient pas à ce frais.',
  TAUX_INCONNU: "Ce taux de TVA n'existe pas à cette date dans votre territoire. Choisissez-en un autre.",
  MONTANTS_REQUIS: "Cette facture n'a pas pu être lue : indiquez son montant payé.",
  MONTANTS_INTERDITS: 'Le montant de cette facture est déjà connu.',
  DEJA_RELIEE: 'Ce paiement est déjà relié à un autre frais.',
  MONTANTS_DIFFERENTS: "Les deux montants ne sont pas les mêmes : ce n'est pas le même paiement.",
  AVOIR: "Un avoir ne se relie pas à une sortie d'argent.",
  RELIEE: "Ce frais est relié à une sortie bancaire : déliez-le d'abord.",
};

export const RECUES_MESSAGES: MessageTable = {
  PAS_REFUSE: 'Cette déclaration est déjà repartie.',
  FRANCHISE_TVA: 'Vous ne facturez pas la TVA : rien à préciser.',
  TAUX_A_CONFIRMER: "Confirmez d'abord vos taux.",
  DEJA_ACTIVE_AILLEURS:
    "Cette entreprise est déjà activée dans Pelmar, sur un autre compte. Contactez-nous si ce n'est pas vous.",
  ACTIVATION_EN_COURS:
    'Une activation est déjà en cours : terminez-la dans la page ouverte, ou réessayez dans 10 minutes.',
  TROP_D_ESSAIS: "Trop d'essais aujourd'hui. Réessayez demain.",
  PLAFOND_DU_JOUR: "Trop d'activations aujourd'hui chez Pelmar. Réessayez demain.",
  DEJA_ACTIVE: 'Vos factures électroniques sont déjà activées.',
  SIRET_A_COMPLETER: "Vérifiez d'abord le SIRET de votre entreprise.",
  SIRET_CHANGE: "Le SIRET de votre entreprise a changé depuis l'activation. Contactez-nous pour brancher le nouveau.",
  EMAIL_A_CONFIRMER: "Confirmez d'abord votre adresse email.",
  INDISPONIBLE: "Les factures électroniques ne sont pas disponibles pour l'instant.",
  TROP_TOT: "Déjà actualisé il y a moins d'une minute.",
  AUCUN_BRANCHEMENT: "Activez d'abord vos factures électroniques.",
  A_RECONNECTER: 'Votre accès à la plateforme officielle a expiré : reconnectez-vous.',
  PLATEFORME_INDISPONIBLE: 'La plateforme officielle ne répond pas. Réessayez dans quelques minutes.',
  OCCUPE: 'Une actualisation est en cours. Réessayez dans un instant.',
  FILE_INDISPONIBLE: "Pelmar ne peut pas envoyer pour l'instant : rien n'est parti. Réessayez dans un instant.",
  EN_COURS: 'Un envoi est déjà en cours pour cette facture.',
  NON_PERMIS: "Ce n'est plus possible pour cette facture. Rechargez la liste.",
  TROP_TARD: "Trop tard, c'est déjà parti.",
};

export const PLANNING_MESSAGES: MessageTable = {
  ADRESSE_REFUSEE:
    "Cette adresse n'est pas une adresse d'agenda Google ou Outlook. Copiez l'adresse secrète donnée par votre agenda.",
  TROP_D_AGENDAS: 'Vous avez déjà 3 agendas. Retirez-en un pour en ajouter un autre.',
  TROP_TOT: "Déjà actualisé il y a moins d'une minute.",
  INTROUVABLE: 'Cet agenda a déjà été retiré. Rechargez la page.',
};

export const DOSSIERS_MESSAGES: MessageTable = {
  IDENTITE_MANQUANTE:
    "Complétez d'abord la raison sociale et le SIRET de votre entreprise : ils apparaissent sur la page de votre client.",
  LIEN_INDISPONIBLE: "Le lien de dépôt n'est pas encore activé.",
  LIEN_EXPIRE: "Ce lien n'est plus valable : créez un nouveau lien.",
  LIEN_A_REFAIRE: "Ce lien n'est plus valable : créez un nouveau lien.",
  PAS_DE_LIEN: "Pas encore de lien : envoyez-le d'abord à votre client.",
  DEJA_RECONTROLE: 'Ce fichier a déjà été recontrôlé une fois.',
  EN_COURS: 'Un avis est déjà en préparation pour ce fichier.',
  FICHIER_EFFACE: 'Ce fichier a été effacé.',
  DOSSIER_RANGE: 'Ce dossier est rangé.',
  RIEN_A_DEMANDER: 'Toutes les pièces sont déjà reçues ou acceptées : rien à demander.',
  ENVOI_EN_COURS: "Un envoi du lien est déjà en cours. Attendez qu'il soit parti.",
  LIEN_MANQUANT: 'Gardez « [lien du dossier] » une seule fois dans le message : il sera remplacé par le lien.',
  TROP_DE_PIECES: '30 pièces au plus par dossier.',
  DEJA_DECIDEE: 'Cette pièce a déjà été tranchée. Rechargez le dossier.',
  FICHIER_NOUVEAU: "Un nouveau fichier vient d'arriver : regardez-le avant d'accepter.",
  PIECE_ACCEPTEE: "Cette pièce est acceptée : faites-la refaire d'abord pour effacer ses fichiers.",
  RIEN_A_ACCEPTER: 'Rien à accepter : aucun fichier reçu pour cette pièce.',
  LISTE_INTROUVABLE: "Cette liste de pièces n'existe plus.",
  CLIENT_INTROUVABLE: "Ce client n'existe plus.",
  PAS_DIRIGEANT: 'Seul le dirigeant peut faire ceci.',
  PAS_UNE_PHOTO: 'Seule une photo peut être rangée dans le dossier.',
  EFFACEE: 'Cette photo a été effacée.',
  FICHIER_REMPLACE: 'Ce fichier a été remplacé : signez le plus récent.',
};

// The client requests' screens: the same codes as the folders' (identity, link) in their own words.
export const DEMANDES_MESSAGES: MessageTable = {
  IDENTITE_MANQUANTE:
    "Complétez d'abord la raison sociale et le SIRET de votre entreprise : ils apparaissent sur la page de votre lien.",
  LIEN_INDISPONIBLE: "Le lien de demande n'est pas encore disponible.",
  A_PRECISER: 'Cette demande est à préciser avant de préparer un devis.',
  A_LIRE: "Pelmar n'a pas encore lu cette demande.",
  COORDONNEES_A_CONFIRMER: "Vérifiez d'abord les coordonnées du client.",
  COORDONNEES_INCOMPLETES: "Coordonnées incomplètes : vérifiez le nom, l'email et le téléphone.",
  ASSISTANT_INDISPONIBLE: "L'assistant n'est pas disponible pour l'instant. Réessayez plus tard.",
  LECTURE_EN_COURS: 'Pelmar lit déjà cette demande.',
  DEJA_LUE: 'Cette demande est déjà lue.',
  ETAT_CHANGE: 'Cette demande a changé entre-temps. Rechargez la page.',
  EMAIL_A_CONFIRMER: "Vérifiez l'email du client avant de lui répondre.",
  CRENEAU_PRIS: "Ce créneau vient d'être pris.",
  REPONSE_EN_COURS: 'Une réponse part déjà pour cette demande.',
  ADRESSE_INDISPONIBLE: "L'adresse de transfert n'est pas encore disponible.",
};

export const DOCUMENTS_MESSAGES: MessageTable = {
  PAS_UN_PDF: "Ce fichier n'est pas un PDF.",
  PDF_ILLISIBLE: 'Ce PDF est abîmé ou illisible.',
  PDF_PROTEGE: 'Ce PDF est protégé : demandez une version non protégée.',
  FORMULAIRE_DYNAMIQUE:
    "Ce formulaire ne peut pas être signé ici : enregistrez-le d'abord en PDF classique (Imprimer → PDF).",
  TROP_DE_PAGES: 'Ce document a plus de 50 pages.',
  TROP_GROS: 'Ce fichier dépasse 10 Mo.',
  PLACE_PLEINE: 'Place pleine : rangez des documents ou contactez-nous.',
  CLIENT_INTROUVABLE: "Ce client n'existe plus. Choisissez-en un autre.",
  DOCUMENT_CHANGE:
    "Ce document a changé entre-temps (autre fenêtre ?). Rien n'a été signé : vérifiez la dernière version.",
  TROP_DE_VERSIONS: 'Ce document a déjà 20 versions. Importez-le à nouveau pour le signer.',
  SIGNATURE_MANQUANTE: "Enregistrez d'abord votre signature : elle sera posée sur le document.",
  IDENTITE_MANQUANTE: "Complétez d'abord le nom et l'adresse de votre entreprise : ils figurent sur votre tampon.",
  FICHIER_PURGE: "Ce fichier n'est plus conservé.",
  PAGE_INCONNUE: "Une des pages choisies n'existe pas dans ce document.",
};
