// The folders and documents screens, as the program registers them.
import type { Folder } from '../core';
import { defineArea } from '../frame';
import { DepotSendScreen } from './DepotSendScreen';
import { DocumentImportScreen } from './DocumentImportScreen';
import { DocumentPlacementScreen } from './DocumentPlacementScreen';
import { DocumentScreen } from './DocumentScreen';
import { DocumentSendScreen } from './DocumentSendScreen';
import { DocumentsScreen } from './DocumentsScreen';
import { FolderScreen } from './FolderScreen';
import { FoldersScreen } from './FoldersScreen';
import { NewFolderScreen } from './NewFolderScreen';
import { PieceListsScreen } from './PieceListsScreen';
import { PieceScreen } from './PieceScreen';
import './screens';

const folderOf = (folder: Folder) => ({ name: 'dossier' as const, id: folder.id });

export const foldersArea = defineArea({
  name: 'folders',
  screens: {
    dossiers: {
      section: 'dossiers',
      back: 'home',
      render: (screen) => <FoldersScreen archived={screen.archived ?? false} />,
    },
    dossier: {
      section: 'dossiers',
      back: { name: 'dossiers' },
      render: (screen) => <FolderScreen key={screen.id} id={screen.id} notice={screen.notice} />,
    },
    'dossier-nouveau': {
      section: 'dossiers',
      back: (screen) => screen.back,
      render: (screen) => (
        <NewFolderScreen clientId={screen.clientId} missionId={screen.missionId} back={screen.back} />
      ),
    },
    'dossier-piece': {
      section: 'dossiers',
      back: (screen) => folderOf(screen.folder),
      render: (screen) => <PieceScreen key={screen.pieceId} folder={screen.folder} pieceId={screen.pieceId} />,
    },
    'dossier-envoi': {
      section: 'dossiers',
      back: (screen) => folderOf(screen.folder),
      render: (screen) => <DepotSendScreen folder={screen.folder} initial={screen.initial} />,
    },
    'listes-pieces': {
      section: 'reglages',
      back: (screen) => screen.back,
      render: (screen) => <PieceListsScreen back={screen.back} />,
    },
    documents: {
      section: 'signer',
      back: 'home',
      render: (screen) => <DocumentsScreen archived={screen.archived ?? false} />,
    },
    document: {
      section: 'signer',
      back: { name: 'documents' },
      render: (screen) => <DocumentScreen key={screen.id} id={screen.id} notice={screen.notice} />,
    },
    'document-signer': {
      section: 'signer',
      back: (screen) => {
        if (screen.fromFolder) return { name: 'dossier', id: screen.fromFolder };
        return screen.id ? { name: 'document', id: screen.id } : 'home';
      },
      render: (screen) =>
        screen.id ? (
          <DocumentPlacementScreen
            key={`${screen.id}-${screen.base}`}
            id={screen.id}
            base={screen.base}
            fromFolder={screen.fromFolder}
          />
        ) : (
          <DocumentImportScreen />
        ),
    },
    'document-envoi': {
      section: 'signer',
      back: (screen) => ({ name: 'document', id: screen.doc.id }),
      render: (screen) => <DocumentSendScreen doc={screen.doc} initial={screen.initial} />,
    },
  },
});
