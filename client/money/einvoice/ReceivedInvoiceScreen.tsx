import { useEffect, useState } from 'react';
import { formatDate, formatAmount, formatRate, errorMessage, todayLocal, type ReceivedInvoiceDetail } from '../../core';
import { BackButton, receivedStatusEntryId, useCall, useDeferred, useFrame } from '../../frame';
import { PdfPageView, usePdfDocument } from '../../sales/pdf';
import { Actions, Button, DateTimeField, Message, PageTitle, RadioGroup, TextField } from '../../ui';
import { Shown } from './Shown';
import {
  amountText,
  answerStateText,
  documentName,
  nextAnswer,
  RECEIVED_STATE_TEXT,
  REFUSAL_REASONS,
  type AnswerKind,
  type RefusalReason,
} from './receivedText';
import './einvoice.css';

type Form = 'none' | 'paid' | 'refuse';
const DATE = /^\d{4}-\d{2}-\d{2}$/;

/**
 * The supplier's file is drawn by the PDF view, scripts off: it never becomes a document of the
 * program's own origin, where a hostile file would run beside the session.
 */
function InvoiceFile({ bytes }: { bytes: Uint8Array }) {
  const { doc, error } = usePdfDocument(bytes);
  if (error) return <Message tone="warning">Ce fichier ne peut pas être affiché.</Message>;
  if (!doc) return <p>Chargement de la facture…</p>;
  return (
    <section className="einvoice-file" aria-label="La facture">
      {Array.from({ length: doc.doc.numPages }, (_, i) => (
        <PdfPageView key={i} doc={doc} page={i + 1} label={`La facture, page ${i + 1}`} />
      ))}
    </section>
  );
}

export function ReceivedInvoiceScreen({ id }: { id: string }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const deferred = useDeferred();
  const [invoice, setInvoice] = useState<ReceivedInvoiceDetail | null>(null);
  const [file, setFile] = useState<Uint8Array | null>(null);
  const [form, setForm] = useState<Form>('none');
  const [paidOn, setPaidOn] = useState(todayLocal());
  const [reason, setReason] = useState<RefusalReason | null>(null);
  const [note, setNote] = useState('');
  const reading = useCall('recues');
  const call = useCall('recues');

  const load = () => void reading.read(() => api.receivedInvoice(id), setInvoice);
  useEffect(() => {
    load();
    // The file is read apart: a detail without one still shows.
    void api
      .receivedInvoicePdf(id)
      .then(async (blob) => (blob ? setFile(new Uint8Array(await blob.arrayBuffer())) : null))
      .catch(() => null);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, id, state.refresh]);

  const send = (kind: AnswerKind, extra: Record<string, string> = {}) =>
    call.run(() => api.sendReceivedStatus(id, { kind, ...extra }), {
      done: ({ requestId }) => {
        deferred.awaitAction(receivedStatusEntryId(requestId), { kind: 'received', receivedId: id, status: kind });
        setForm('none');
        load();
      },
      failure: (error) => {
        load();
        return errorMessage(error, 'recues');
      },
    });

  const unblock = () =>
    call.run(
      () => api.unblockReceivedStatus(id),
      () => load(),
    );

  const title = invoice ? `${documentName(invoice)} ${(invoice.number ?? '').trim()}`.trim() : 'Facture reçue';
  if (!invoice)
    return (
      <div className="frame-page" data-screen="recue">
        <PageTitle>{title}</PageTitle>
        {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
        <BackButton onPress={() => frame.go({ name: 'recues' })} />
      </div>
    );

  const next = nextAnswer(invoice);
  const waiting =
    invoice.request !== null &&
    deferred.snapshot().entries.some((e) => e.id === receivedStatusEntryId(invoice.request?.id ?? ''));
  const answer = answerStateText(invoice.request);
  const stateText = RECEIVED_STATE_TEXT[invoice.state];
  const rows: [string, string | null][] = [
    ['Fournisseur', invoice.sellerName ?? 'Inconnu'],
    ['Numéro', invoice.number],
    ['Date', invoice.issueDate ? formatDate(invoice.issueDate) : null],
    ['Échéance', invoice.dueDate ? formatDate(invoice.dueDate) : null],
    ['Hors taxes', invoice.totalHtCents === null ? null : formatAmount(invoice.totalHtCents)],
    ...invoice.vat.map((v): [string, string] => [`TVA ${formatRate(v.rateBp)}`, formatAmount(v.vatCents)]),
    ['Total TTC', amountText(invoice)],
  ];
  const back = () => (form !== 'none' ? setForm('none') : frame.go({ name: 'recues' }));

  return (
    <div className="frame-page" data-screen="recue">
      <PageTitle>{title}</PageTitle>
      <Shown tone={stateText.tone}>{stateText.text}</Shown>
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {file ? <InvoiceFile bytes={file} /> : null}
      <dl className="einvoice-facts">
        {rows
          .filter((r): r is [string, string] => r[1] !== null)
          .map(([label, value]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
      </dl>
      {invoice.currency && invoice.currency !== 'EUR' ? (
        <Message tone="pending">{`Facture en ${invoice.currency} : montants à vérifier sur le document.`}</Message>
      ) : null}
      {invoice.amountsToCheck ? (
        <Message tone="pending">
          Montants à vérifier : Pelmar n'a pas pu tout relire dans cette facture. Fiez-vous au document.
        </Message>
      ) : null}
      {answer ? <Message tone="pending">{answer}</Message> : null}
      {invoice.canUnblock ? (
        <>
          <p>La plateforme officielle ne montre pas cet envoi. Vous pouvez recommencer.</p>
          <Button variant="primary" isDisabled={call.busy} onPress={() => void unblock()}>
            Ce n'est pas parti, recommencer
          </Button>
        </>
      ) : null}
      {waiting ? <Message tone="pending">Envoi dans quelques secondes…</Message> : null}
      {!waiting && form === 'none' && next === 'VALIDEE' ? (
        <Actions>
          <Button variant="primary" isDisabled={call.busy} onPress={() => void send('VALIDEE')}>
            C'est bon
          </Button>
          <Button variant="plain" onPress={() => setForm('refuse')}>
            Refuser
          </Button>
        </Actions>
      ) : null}
      {!waiting && form === 'none' && next === 'PAYEE' ? (
        <Actions>
          <Button variant="primary" onPress={() => setForm('paid')}>
            Je l'ai payée
          </Button>
        </Actions>
      ) : null}
      {!waiting && form === 'paid' ? (
        <section className="einvoice-form">
          <DateTimeField label="Date du paiement" type="date" value={paidOn} max={todayLocal()} onChange={setPaidOn} />
          <Button
            variant="primary"
            isDisabled={call.busy || !DATE.test(paidOn) || paidOn > todayLocal()}
            onPress={() => void send('PAYEE', { paidOn })}
          >
            Je l'ai payée
          </Button>
        </section>
      ) : null}
      {!waiting && form === 'refuse' ? (
        <section className="einvoice-form">
          <RadioGroup
            label="Pourquoi refusez-vous cette facture ?"
            value={reason}
            onChange={setReason}
            options={REFUSAL_REASONS}
          />
          <TextField label="Un mot pour le fournisseur (facultatif)" value={note} onChange={setNote} maxLength={200} />
          <Button
            variant="primary"
            isDisabled={call.busy || reason === null}
            onPress={() => reason && void send('REFUSEE', { reason, ...(note.trim() ? { note: note.trim() } : {}) })}
          >
            Refuser la facture
          </Button>
        </section>
      ) : null}
      <BackButton onPress={back} />
    </div>
  );
}
