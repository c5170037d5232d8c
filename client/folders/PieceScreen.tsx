import { useEffect, useMemo, useState } from 'react';
import { formatInstantDate, formatInstantTime, type Folder, type FolderFile } from '../core';
import { BackButton, saveFile, useCall, useFrame } from '../frame';
import { PdfPageView, usePdfDocument } from '../sales/pdf';
import { Actions, Button, Dialog, Message, PageTitle, StatusLine, TextField } from '../ui';
import { FORMAT_TEXT, PIECE_STATUS_TEXT, SOURCE_TEXT, aiOpinion, isLivePiece, pieceFileName } from './folderText';
import { usePdfFile } from './PdfPages';
import './folders.css';

type Asking = 'erase' | 'remove' | null;

/** The seq the owner saw last: the highest of the piece's files, left out when none. */
export function seenSeq(files: readonly FolderFile[]): number | null {
  const highest = Math.max(0, ...files.map((f) => f.seq));
  return highest > 0 ? highest : null;
}

export function PieceScreen({ folder: first, pieceId }: { folder: Folder; pieceId: string }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [folder, setFolder] = useState(first);
  const [shown, setShown] = useState(0); // 0 is the newest
  const [info, setInfo] = useState<string | null>(null);
  const [asking, setAsking] = useState<Asking>(null);
  const [redo, setRedo] = useState<string | null>(null);
  const [redoError, setRedoError] = useState<string | undefined>();
  const call = useCall('dossiers');
  const piece = folder.pieces.find((p) => p.id === pieceId);
  const files = piece ? [...piece.files].reverse() : [];
  const file = files[Math.min(shown, files.length - 1)] ?? null;
  const back = (notice?: string) => frame.go({ name: 'dossier', id: folder.id, ...(notice ? { notice } : {}) });
  const reload = async () => {
    const read = await api.folder(folder.id);
    setFolder(read);
    setShown(0);
  };

  if (!piece)
    return (
      <div className="frame-page" data-screen="dossier-piece">
        <Message tone="warning">{frame.core.errorMessage(null)}</Message>
        <BackButton label="Retour au dossier" onPress={() => back()} />
      </div>
    );

  const open = !folder.archived;
  const busy = call.busy;
  const stay = (work: () => Promise<unknown>, success: string) => {
    setInfo(null);
    setAsking(null);
    return call.run(work, async () => {
      setInfo(success);
      await reload();
    });
  };

  const accept = () => {
    setInfo(null);
    const seen = seenSeq(piece.files);
    void call.run(
      () => api.decidePiece(folder.id, piece.id, { decision: 'ACCEPTER', ...(seen ? { seenSeq: seen } : {}) }),
      {
        done: () => back('Pièce acceptée.'),
        failure: (error) => {
          // A file may have arrived meanwhile: the folder is read again and the newest shown.
          void reload().catch(() => undefined);
          return frame.core.errorMessage(error, 'dossiers');
        },
      },
    );
  };

  const askRedo = () => {
    const reason = (redo ?? '').trim();
    if (!reason) {
      setRedoError("Expliquez en quelques mots ce qu'il faut refaire.");
      return;
    }
    setRedoError(undefined);
    void call.run(
      () => api.decidePiece(folder.id, piece.id, { decision: 'REFAIRE', reason }),
      () => back('Votre client verra « À refaire » et votre explication.'),
    );
  };

  const download = (f: FolderFile) =>
    call.run(
      () => api.folderFile(folder.id, f.id),
      (blob) => {
        if (!blob) call.setError('Ce fichier a été effacé.');
        else saveFile(blob, pieceFileName(piece.label, f.seq, f.mime));
      },
    );

  const sign = (f: FolderFile) =>
    call.run(
      () => api.signFolderFile(folder.id, f.id),
      ({ documentId }) => frame.go({ name: 'document-signer', id: documentId, base: 'latest', fromFolder: folder.id }),
    );

  const confirm = () => {
    if (asking === 'erase' && file) void stay(() => api.eraseFolderFile(folder.id, file.id), 'Fichier effacé.');
    if (asking === 'remove')
      void call.run(
        () => api.removeFolderPiece(folder.id, piece.id),
        () => back('Pièce retirée du dossier.'),
      );
    setAsking(null);
  };

  return (
    <div className="frame-page" data-screen="dossier-piece">
      <PageTitle subtitle={`${PIECE_STATUS_TEXT[piece.status].text} · ${FORMAT_TEXT[piece.accept]}`}>
        {piece.label}
      </PageTitle>
      {piece.instructions ? <p>{piece.instructions}</p> : null}
      {piece.status === 'A_REFAIRE' && piece.redoReason ? (
        <StatusLine tone="pending">{piece.redoReason}</StatusLine>
      ) : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {info ? <Message tone="ok">{info}</Message> : null}
      <h2>Fichiers reçus</h2>
      {!file ? <p>Rien reçu pour l'instant.</p> : null}
      {file ? (
        <section aria-label={`Fichier ${file.seq}`}>
          <p>
            {`Fichier ${file.seq} · ${SOURCE_TEXT[file.source]} · ${formatInstantDate(file.receivedAt, timeZone)} à ${formatInstantTime(file.receivedAt, timeZone)}`}
            {file.setAside ? ' · Mis de côté' : ''}
          </p>
          <FilePreview folderId={folder.id} file={file} label={piece.label} />
          {!file.erased && file.source !== 'SIGNATURE' ? (
            <div className="folders-opinion">
              <StatusLine
                tone={aiOpinion(file).tone === 'neutral' ? 'muted' : (aiOpinion(file).tone as 'ok' | 'pending')}
              >
                {aiOpinion(file).text}
              </StatusLine>
              {file.aiMotif ? <p>{file.aiMotif}</p> : null}
              <p>Simple avis automatique : c'est vous qui décidez.</p>
            </div>
          ) : null}
          {files.length > 1 ? (
            <Actions>
              <Button variant="plain" isDisabled={shown >= files.length - 1} onPress={() => setShown(shown + 1)}>
                Fichier précédent
              </Button>
              <Button variant="plain" isDisabled={shown === 0} onPress={() => setShown(shown - 1)}>
                Fichier suivant
              </Button>
            </Actions>
          ) : null}
          {!file.erased ? (
            <Actions>
              <Button isDisabled={busy} onPress={() => void download(file)}>
                Télécharger
              </Button>
              {file.mime === 'application/pdf' && isLivePiece(piece) && !file.setAside && open ? (
                <Button isDisabled={busy} onPress={() => void sign(file)}>
                  Signer ce document
                </Button>
              ) : null}
              {file.canRecheck && open ? (
                <Button
                  isDisabled={busy}
                  onPress={() => void stay(() => api.recheckFolderFile(folder.id, file.id), 'Nouvel avis demandé.')}
                >
                  Recontrôler
                </Button>
              ) : null}
              {open ? (
                <Button variant="plain" isDisabled={busy} onPress={() => setAsking('erase')}>
                  Effacer ce fichier
                </Button>
              ) : null}
            </Actions>
          ) : null}
        </section>
      ) : null}
      {redo !== null ? (
        <div>
          <TextField
            label="Ce qu'il faut refaire (votre client le verra)"
            maxLength={200}
            value={redo}
            error={redoError}
            onChange={setRedo}
          />
          <Actions>
            <Button variant="primary" isDisabled={busy} onPress={askRedo}>
              Demander à refaire
            </Button>
            <Button onPress={() => setRedo(null)}>Retour</Button>
          </Actions>
        </div>
      ) : null}
      {open && redo === null && asking !== 'remove' ? (
        <Actions>
          {piece.status === 'RECUE' ? (
            <Button variant="primary" isDisabled={busy} onPress={accept}>
              Accepter
            </Button>
          ) : null}
          {piece.status === 'RECUE' || piece.status === 'ACCEPTEE' ? (
            <Button isDisabled={busy} onPress={() => setRedo('')}>
              Faire refaire
            </Button>
          ) : null}
          {isLivePiece(piece) ? (
            <Button variant="plain" isDisabled={busy} onPress={() => setAsking('remove')}>
              Retirer cette pièce du dossier
            </Button>
          ) : null}
        </Actions>
      ) : null}
      <BackButton label="Retour au dossier" onPress={() => back()} />
      <Dialog
        title={
          asking === 'erase'
            ? "Effacer ce fichier pour de bon ? Il ne pourra pas être retrouvé. La trace de l'effacement est gardée."
            : 'Retirer cette pièce du dossier ? Votre client ne la verra plus. Ses fichiers restent gardés ici.'
        }
        isOpen={asking !== null}
        onClose={() => setAsking(null)}
        actions={
          <>
            <Button onPress={() => setAsking(null)}>Retour</Button>
            <Button variant="primary" isDisabled={busy} onPress={confirm}>
              {asking === 'erase' ? 'Oui, effacer' : 'Oui, retirer'}
            </Button>
          </>
        }
      >
        {null}
      </Dialog>
    </div>
  );
}

// An image at full width, typed by the record's own type (never by what the answer says).
function FilePreview({ folderId, file, label }: { folderId: string; file: FolderFile; label: string }) {
  const { frame } = useFrame();
  const [url, setUrl] = useState<string | null | 'failed'>(null);
  const image = file.mime === 'image/jpeg' || file.mime === 'image/png';

  useEffect(() => {
    if (file.erased || !image) return;
    let address: string | null = null;
    let left = false;
    setUrl(null);
    frame.core.api.folderFile(folderId, file.id).then(
      (blob) => {
        if (left) return;
        if (!blob) return setUrl('failed');
        address = URL.createObjectURL(new Blob([blob], { type: file.mime }));
        setUrl(address);
      },
      () => !left && setUrl('failed'),
    );
    return () => {
      left = true;
      if (address) URL.revokeObjectURL(address);
    };
  }, [frame, folderId, file.id, file.mime, file.erased, image]);

  if (file.erased) return <p>Fichier effacé</p>;
  if (file.mime === 'application/pdf') return <PdfFirstPage folderId={folderId} file={file} label={label} />;
  if (!image) return null;
  if (url === 'failed') return <p>{UNSHOWN}</p>;
  if (url === null) return <p>Chargement…</p>;
  return <img className="folders-preview" src={url} alt={`${label}, fichier ${file.seq}`} />;
}

const UNSHOWN = "Impossible d'afficher ce fichier.";

// A PDF's first page, drawn by the page view.
function PdfFirstPage({ folderId, file, label }: { folderId: string; file: FolderFile; label: string }) {
  const { frame } = useFrame();
  const load = useMemo(() => () => frame.core.api.folderFile(folderId, file.id), [frame, folderId, file.id]);
  const read = usePdfFile(load);
  const { doc, error } = usePdfDocument(read.state === 'ready' ? read.bytes : null);
  if (read.state === 'failed' || read.state === 'gone' || error) return <p>{UNSHOWN}</p>;
  if (!doc) return <p>Chargement…</p>;
  return (
    <div className="folders-preview-page">
      <PdfPageView doc={doc} page={1} label={`${label}, fichier ${file.seq}, page 1`} />
    </div>
  );
}
