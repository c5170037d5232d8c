import { useEffect, useState } from 'react';
import { correctedInstant, formatInstantDate, type Folder } from '../core';
import { BackButton, saveFile, useCall, useFrame } from '../frame';
import { Actions, Button, Card, Dialog, List, Message, PageTitle, RadioGroup, StatusLine, TextField } from '../ui';
import { folderArchiveName } from './fileNames';
import { FOLDER_STATE_TEXT, FORMAT_TEXT, isLivePiece, pieceLine } from './folderText';
import { folderView } from './folderView';
import './folders.css';

type Asking = 'cut' | 'newLink' | 'archive' | null;
const ASKS: Record<Exclude<Asking, null>, { title: string; yes: string }> = {
  cut: {
    title: 'Couper le lien ? Votre client ne pourra plus déposer. Le dossier reste ouvert.',
    yes: 'Oui, couper le lien',
  },
  newLink: { title: "Créer un nouveau lien ? L'ancien lien ne marchera plus.", yes: 'Oui, nouveau lien' },
  archive: { title: "Ranger ce dossier ? Le lien sera coupé et les rappels s'arrêteront.", yes: 'Oui, ranger' },
};

export function FolderScreen({ id, notice }: { id: string; notice?: string }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [folder, setFolder] = useState<Folder | null>(null);
  const [info, setInfo] = useState<string | null>(notice ?? null);
  const [shownLink, setShownLink] = useState<string | null>(null);
  const [asking, setAsking] = useState<Asking>(null);
  const [adding, setAdding] = useState<{
    label: string;
    instructions: string;
    accept: Folder['pieces'][number]['accept'];
  } | null>(null);
  const [formError, setFormError] = useState<string | undefined>();
  const reading = useCall('dossiers');
  const call = useCall('dossiers');

  const reload = () => reading.read(() => api.folder(id), setFolder);
  useEffect(() => {
    void reload();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, id, state.refresh]);

  // Every action clears the previous message, notice and link, then reads the folder again on success.
  const act = (work: () => Promise<unknown>, success: string | null) => {
    setInfo(null);
    setShownLink(null);
    setAsking(null);
    return call.run(work, async () => {
      if (success) setInfo(success);
      await reload();
    });
  };

  if (!folder)
    return (
      <div className="frame-page" data-screen="dossier">
        <PageTitle>Chargement…</PageTitle>
        {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
        <BackButton label="Retour" onPress={() => frame.go({ name: 'dossiers' })} />
      </div>
    );

  const now = correctedInstant(Date.now(), api.clockOffset());
  const view = folderView(folder, now, frame.deferred.isSending('folder', folder.id));
  const live = folder.pieces.filter(isLivePiece);
  const removed = folder.pieces.filter((p) => !isLivePiece(p));
  const busy = call.busy;

  const copyLink = () =>
    act(async () => {
      const { url } = await api.folderLink(folder.id);
      setShownLink(url);
      try {
        await navigator.clipboard.writeText(url);
        return true;
      } catch {
        return false;
      }
    }, null).then((outcome) => {
      if (outcome?.ok && outcome.value) setInfo('Lien copié : vous pouvez le coller dans un SMS.');
    });

  const download = () =>
    call.run(
      () => api.folderZip(folder.id),
      (zip) => {
        if (!zip) {
          call.setError(frame.core.errorMessage(null));
          return;
        }
        saveFile(zip, folderArchiveName(folder.title));
        setInfo('Dossier téléchargé : les pièces et un récapitulatif.');
      },
    );

  const confirm = () => {
    if (asking === 'cut')
      void act(() => api.revokeFolderLink(folder.id), 'Lien coupé : votre client ne peut plus déposer.');
    if (asking === 'newLink')
      void act(() => api.newFolderLink(folder.id), "Nouveau lien créé : l'ancien ne marche plus.");
    if (asking === 'archive') void act(() => api.archiveFolder(folder.id), 'Dossier rangé.');
  };

  const addPiece = () => {
    if (!adding) return;
    const label = adding.label.trim();
    if (!label) {
      setFormError('Donnez un nom à la pièce.');
      return;
    }
    setFormError(undefined);
    const body = { label, instructions: adding.instructions, accept: adding.accept, checks: ['LISIBLE'] };
    setAdding(null);
    void act(() => api.addFolderPiece(folder.id, body), 'Pièce ajoutée au dossier.');
  };

  return (
    <div className="frame-page" data-screen="dossier">
      <PageTitle
        subtitle={`${folder.clientName} · ${FOLDER_STATE_TEXT[folder.state].text} · ouvert le ${formatInstantDate(folder.openedAt, timeZone)}`}
      >
        {folder.title}
      </PageTitle>
      {view.link ? (
        <Card label="Lien de dépôt">
          <h2>Lien de dépôt</h2>
          {view.link.tone === 'pending' ? (
            <StatusLine tone="pending">{view.link.text}</StatusLine>
          ) : (
            <p>{view.link.text}</p>
          )}
          {view.noEmail ? (
            <p>Votre client n'a pas d'adresse email : ajoutez-la à l'envoi, ou copiez le lien pour un SMS.</p>
          ) : null}
          {shownLink ? (
            <label className="ui-field">
              <span>Lien de votre client</span>
              <input readOnly value={shownLink} onFocus={(e) => e.currentTarget.select()} />
            </label>
          ) : null}
          {view.cut ? (
            <Button variant="plain" isDisabled={busy} onPress={() => setAsking('cut')}>
              Couper le lien
            </Button>
          ) : null}
        </Card>
      ) : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {info ? <Message tone="ok">{info}</Message> : null}
      {view.notices.map((n) => (
        <Message key={n.text} tone={n.tone}>
          {n.text}
        </Message>
      ))}
      <Actions>
        {view.send ? (
          <Button
            variant="primary"
            isDisabled={busy}
            onPress={() => frame.go({ name: 'dossier-envoi', folder, initial: null })}
          >
            Envoyer le lien au client
          </Button>
        ) : null}
        {view.resend ? (
          <Button isDisabled={busy} onPress={() => frame.go({ name: 'dossier-envoi', folder, initial: null })}>
            Renvoyer le lien par email
          </Button>
        ) : null}
        {view.copy ? (
          <Button isDisabled={busy} onPress={() => void copyLink()}>
            Copier le lien
          </Button>
        ) : null}
        {view.newLink ? (
          <Button
            isDisabled={busy}
            onPress={() =>
              view.newLinkAsks
                ? setAsking('newLink')
                : void act(() => api.newFolderLink(folder.id), "Nouveau lien créé : l'ancien ne marche plus.")
            }
          >
            Nouveau lien
          </Button>
        ) : null}
        {view.addPiece && !adding ? (
          <Button isDisabled={busy} onPress={() => setAdding({ label: '', instructions: '', accept: 'LES_DEUX' })}>
            Ajouter une pièce
          </Button>
        ) : null}
        {view.download ? (
          <Button isDisabled={busy} onPress={() => void download()}>
            Télécharger le dossier
          </Button>
        ) : null}
        {view.archive ? (
          <Button variant="plain" isDisabled={busy} onPress={() => setAsking('archive')}>
            Ranger
          </Button>
        ) : null}
      </Actions>
      {adding ? (
        <Card label="Ajouter une pièce">
          <TextField
            label="Pièce"
            maxLength={80}
            value={adding.label}
            error={formError}
            onChange={(label) => setAdding({ ...adding, label })}
          />
          <TextField
            label="Consigne pour le client (facultatif)"
            maxLength={300}
            value={adding.instructions}
            onChange={(instructions) => setAdding({ ...adding, instructions })}
          />
          <RadioGroup
            label="Format accepté"
            value={adding.accept}
            onChange={(accept) => setAdding({ ...adding, accept })}
            options={(['LES_DEUX', 'PHOTO', 'PDF'] as const).map((value) => ({ value, label: FORMAT_TEXT[value] }))}
          />
          <Button variant="primary" isDisabled={busy} onPress={addPiece}>
            Ajouter une pièce
          </Button>
        </Card>
      ) : null}
      <h2>Pièces demandées</h2>
      <List
        label="Pièces demandées"
        entries={live.map((piece) => {
          const line = pieceLine(piece);
          return {
            id: piece.id,
            textValue: piece.label,
            content: (
              <div className="folders-row">
                <strong className="folders-row__title">{piece.label}</strong>
                <span>
                  {line.text}
                  {line.opinion ? (
                    <>
                      {' · '}
                      {line.opinion.tone === 'neutral' ? (
                        line.opinion.text
                      ) : (
                        <StatusLine tone={line.opinion.tone}>{line.opinion.text}</StatusLine>
                      )}
                    </>
                  ) : null}
                </span>
              </div>
            ),
          };
        })}
        onAction={(pieceId) => frame.go({ name: 'dossier-piece', folder, pieceId })}
      />
      {removed.length > 0 ? (
        <>
          <h2>Pièces retirées</h2>
          <ul>
            {removed.map((p) => (
              <li key={p.id}>{p.label}</li>
            ))}
          </ul>
        </>
      ) : null}
      <BackButton label="Retour" onPress={() => frame.go({ name: 'dossiers' })} />
      <Dialog
        title={asking ? ASKS[asking].title : ''}
        isOpen={asking !== null}
        onClose={() => setAsking(null)}
        actions={
          <>
            <Button onPress={() => setAsking(null)}>Retour</Button>
            <Button variant="primary" isDisabled={busy} onPress={confirm}>
              {asking ? ASKS[asking].yes : ''}
            </Button>
          </>
        }
      >
        {null}
      </Dialog>
    </div>
  );
}
