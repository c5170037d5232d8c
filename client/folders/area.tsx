// The folders and documents screens, still to build, as the program registers them.
import type { Folder } from '../core';
import { defineArea } from '../frame';
import './screens';

const folderOf = (folder: Folder) => ({ name: 'dossier' as const, id: folder.id });

export const foldersArea = defineArea({
  name: 'folders',
  screens: {
    dossiers: { section: 'dossiers', back: 'home' },
    dossier: { section: 'dossiers', back: { name: 'dossiers' } },
    'dossier-nouveau': { section: 'dossiers', back: (screen) => screen.back },
    'dossier-piece': { section: 'dossiers', back: (screen) => folderOf(screen.folder) },
    'dossier-envoi': { section: 'dossiers', back: (screen) => folderOf(screen.folder) },
    'listes-pieces': { section: 'reglages', back: (screen) => screen.back },
    documents: { section: 'signer', back: 'home' },
    document: { section: 'signer', back: { name: 'documents' } },
    'document-signer': {
      section: 'signer',
      back: (screen) => {
        if (screen.fromFolder) return { name: 'dossier', id: screen.fromFolder };
        return screen.id ? { name: 'document', id: screen.id } : 'home';
      },
    },
    'document-envoi': { section: 'signer', back: (screen) => ({ name: 'document', id: screen.doc.id }) },
  },
});
