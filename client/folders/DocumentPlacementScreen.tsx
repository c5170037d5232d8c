import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { isApiError, type DocumentRecord } from '../core';
import { BackButton, DeferredOperations, UndoBar, useCall, useFrame, type NoticeView, type Screen } from '../frame';
import { BLOCK_TEXT, type BlockKind, type BlockSize, type PlacedBlock } from '../sales/pdf';
import { Actions, Button, Message, PageTitle, RadioGroup } from '../ui';
import { folderOutcomeText, signingFailureText } from './documentText';
import { PdfPages, usePdfFile } from './PdfPages';
import {
  initialEveryPage,
  placeBlock,
  placementHelp,
  placementStatus,
  rechoose,
  removeBlock,
  signingGate,
  type Choice,
  type SigningGate,
} from './placement';
import './folders.css';

const PURGED = "Ce fichier n'est plus conservé.";
const CANCELLED = "Signature annulée : rien n'a été posé.";
const CANCELLED_SHOWN_MS = 4_000;
const PRIOR_SIGNATURE =
  "Ce document porte déjà une signature électronique. La vôtre la rendra invérifiable : l'original reste intact et téléchargeable.";

const GATE_TEXT: Record<NonNullable<SigningGate>, { text: string; button: string; step: 'SIGNATURE' | 'IDENTITY' }> = {
  SIGNATURE: {
    text: "Enregistrez d'abord votre signature : elle sera posée sur le document.",
    button: 'Enregistrer ma signature',
    step: 'SIGNATURE',
  },
  STAMP: {
    text: "Complétez d'abord le nom et l'adresse de votre entreprise : ils figurent sur votre tampon.",
    button: 'Compléter mon entreprise',
    step: 'IDENTITY',
  },
};

const KINDS: { value: BlockKind; label: string }[] = [
  { value: 'COMPLET', label: BLOCK_TEXT.COMPLET },
  { value: 'PARAPHE', label: BLOCK_TEXT.PARAPHE },
];
const SIZES: { value: BlockSize; label: string }[] = [
  { value: 'PETIT', label: 'Petit' },
  { value: 'NORMAL', label: 'Normal' },
  { value: 'GRAND', label: 'Grand' },
];

/** Whether the image exists; a failed reading counts as present (the service will say). */
const exists = (read: () => Promise<Blob | null>): Promise<boolean> =>
  read().then(
    (blob) => blob !== null,
    () => true,
  );

// The placing of signature blocks on a document, then its signing: held five seconds in this
// screen's own strip, so that leaving the screen drops it and nothing is signed.
export function DocumentPlacementScreen({
  id,
  base,
  fromFolder,
}: {
  id: string;
  base: string;
  fromFolder?: string | undefined;
}) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const here: Screen = { name: 'document-signer', id, base, ...(fromFolder ? { fromFolder } : {}) };
  const [doc, setDoc] = useState<DocumentRecord | null>(null);
  const [readings, setReadings] = useState(0);
  const [agreed, setAgreed] = useState(false);
  const [images, setImages] = useState<{ signature: boolean; stamp: boolean } | null>(null);
  const [blocks, setBlocks] = useState<PlacedBlock[]>([]);
  const [choice, setChoice] = useState<Choice>({ kind: 'COMPLET', size: 'NORMAL' });
  const [page, setPage] = useState(1);
  const [gate, setGate] = useState<SigningGate>(null);
  const [repair, setRepair] = useState<'SIGNATURE' | 'IDENTITY' | null>(null);
  const [notice, setNotice] = useState<NoticeView>(null);
  const reading = useCall('documents');
  const signing = useCall('documents');

  // The screen's own strip: it ends with the screen, and what waits in it is dropped.
  const strip = useMemo(
    () =>
      new DeferredOperations({
        api: {
          action: () => Promise.reject(new Error('no action waits here')),
          cancelAction: () => Promise.reject(new Error('no action waits here')),
          rejectAction: () => Promise.reject(new Error('no action waits here')),
        },
        // The only notice this strip gives is the cancel of the signing: the signing shows its own outcome.
        notify: () => setNotice({ text: CANCELLED, tone: 'info' }),
        bumpRefresh: () => undefined,
        currentScreen: () => here,
        replaceScreen: () => undefined,
        go: () => undefined,
      }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [],
  );
  useEffect(() => () => strip.dispose(), [strip]);
  const { entries, running } = useSyncExternalStore(strip.subscribe, strip.snapshot);
  const waiting = entries.length > 0;
  const underWay = running.size > 0 || signing.busy;
  const locked = waiting || underWay;

  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), CANCELLED_SHOWN_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  useEffect(() => {
    void reading.read(() => api.document(id), setDoc);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, id, readings]);

  useEffect(() => {
    let live = true;
    void Promise.all([exists(api.signatureBlob), exists(api.stampBlob)]).then(
      ([signature, stamp]) => live && setImages({ signature, stamp }),
    );
    return () => {
      live = false;
    };
  }, [api, state.refresh]);

  const baseVersion = doc ? (base === '0' ? doc.versions[0] : doc.versions.at(-1)) : undefined;
  const latest = doc?.versions.at(-1);
  const baseSeq = baseVersion?.seq ?? null;
  const load = useMemo(() => (baseSeq === null ? null : () => api.documentFile(id, baseSeq)), [api, id, baseSeq]);
  const file = usePdfFile(load);

  const back = () => {
    if (fromFolder) frame.go({ name: 'dossier', id: fromFolder });
    else frame.go({ name: 'document', id });
  };
  const title = doc?.title ?? 'Chargement…';

  const readFailure = reading.error ?? (file.state === 'gone' || baseVersion?.purged ? PURGED : null);
  if (!doc || !baseVersion || !latest || readFailure || file.state === 'failed')
    return (
      <div className="frame-page" data-screen="document-signer">
        <PageTitle>{title}</PageTitle>
        {readFailure ? <Message tone="warning">{readFailure}</Message> : null}
        {file.state === 'failed' ? <Message tone="warning">{frame.core.errorMessage(file.error)}</Message> : null}
        <BackButton label="Retour" onPress={back} />
      </div>
    );

  if (doc.hasPriorSignature && !agreed)
    return (
      <div className="frame-page" data-screen="document-signer">
        <PageTitle>{doc.title}</PageTitle>
        <Message tone="pending">{PRIOR_SIGNATURE}</Message>
        <Actions>
          <Button variant="primary" onPress={() => setAgreed(true)}>
            Signer quand même
          </Button>
          <Button onPress={back}>Retour</Button>
        </Actions>
      </div>
    );

  const choose = (next: Choice) => {
    setChoice(next);
    setBlocks(rechoose(blocks, page, next));
  };
  const place = (x: number, y: number) => {
    setGate(null);
    setBlocks(placeBlock(blocks, page, { x, y }, choice));
  };

  const send = (placements: PlacedBlock[]) =>
    signing.run(
      () =>
        api.signDocument(id, {
          expectedSha256: baseVersion.sha256,
          baseSeq: baseVersion.seq,
          expectedLatestSeq: latest.seq,
          placements,
        }),
      {
        done: (answer) => {
          if (fromFolder) frame.go({ name: 'dossier', id: fromFolder, notice: folderOutcomeText(answer.folder) });
          else frame.go({ name: 'document', id, notice: "Document signé. L'original est gardé tel quel." });
        },
        failure: (error) => {
          const code = isApiError(error) ? error.code : null;
          setRepair(code === 'SIGNATURE_MANQUANTE' ? 'SIGNATURE' : code === 'IDENTITE_MANQUANTE' ? 'IDENTITY' : null);
          if (code === 'DOCUMENT_CHANGE') {
            // The latest version may have moved: blocks cleared, the document read again.
            setBlocks([]);
            setReadings((n) => n + 1);
          }
          return signingFailureText(error);
        },
      },
    );

  const sign = () => {
    setRepair(null);
    signing.setError(null);
    const stopped = signingGate(blocks, images ?? { signature: true, stamp: true });
    setGate(stopped);
    if (stopped) return;
    const placements = blocks;
    strip.scheduleLocal({
      id: `signature-${id}`,
      label: 'Signature programmée',
      run: async () => {
        await send(placements);
      },
    });
  };

  const goRepair = (step: 'SIGNATURE' | 'IDENTITY') => {
    if (state.identity) frame.go({ name: 'parcours', me: state.identity, only: step, then: here });
  };
  const shownRepair = gate
    ? GATE_TEXT[gate]
    : repair
      ? GATE_TEXT[repair === 'SIGNATURE' ? 'SIGNATURE' : 'STAMP']
      : null;
  const hasBlock = blocks.some((b) => b.page === page);

  return (
    <div className="frame-page" data-screen="document-signer">
      <PageTitle>{doc.title}</PageTitle>
      {gate && shownRepair ? <Message tone="warning">{shownRepair.text}</Message> : null}
      {signing.error ? <Message tone="warning">{signing.error}</Message> : null}
      {shownRepair ? (
        <Actions>
          <Button onPress={() => goRepair(shownRepair.step)}>{shownRepair.button}</Button>
        </Actions>
      ) : null}
      <RadioGroup
        label="Bloc"
        value={choice.kind}
        options={KINDS}
        isDisabled={locked}
        onChange={(kind) => choose({ ...choice, kind })}
      />
      <RadioGroup
        label="Taille"
        value={choice.size}
        options={SIZES}
        isDisabled={locked}
        onChange={(size) => choose({ ...choice, size })}
      />
      <Actions>
        {doc.pageCount > 1 ? (
          <Button isDisabled={locked} onPress={() => setBlocks(initialEveryPage(blocks, doc.pageCount))}>
            Parapher toutes les pages
          </Button>
        ) : null}
        {hasBlock ? (
          <Button variant="plain" isDisabled={locked} onPress={() => setBlocks(removeBlock(blocks, page))}>
            Retirer le bloc de cette page
          </Button>
        ) : null}
      </Actions>
      <p role="status">{placementStatus(blocks)} Les champs remplis seront figés.</p>
      <p>{placementHelp(blocks, page)}</p>
      {file.state === 'ready' ? (
        <PdfPages
          bytes={file.bytes}
          page={page}
          onPage={setPage}
          label={(p) => `${doc.title}, page ${p}`}
          blocks={blocks}
          onPlace={place}
          isDisabled={locked}
        />
      ) : (
        <p>Chargement…</p>
      )}
      <Actions>
        <Button variant="primary" isDisabled={blocks.length === 0 || locked} onPress={sign}>
          {underWay ? 'Signature en cours…' : 'Signer'}
        </Button>
        <Button isDisabled={underWay} onPress={back}>
          Retour
        </Button>
      </Actions>
      <UndoBar deferred={strip} notice={notice} />
    </div>
  );
}
