import { useEffect, useRef, useState } from 'react';
import { formatDate, type EinvoiceStatus, type ReceivedInvoice } from '../../core';
import { BackButton, useCall, useFrame } from '../../frame';
import { Actions, Button, Message, PageTitle } from '../../ui';
import {
  amountText,
  answerStateText,
  CONNECTION_TEXT,
  documentName,
  READABLE_STATES,
  RECEIVED_STATE_TEXT,
} from './receivedText';
import './einvoice.css';

/** After "Actualiser", the platform's invoices arrive within seconds: the list is read again. */
const RELOADS_MS = [2_000, 6_000];
const REFRESH_ASKED = 'Lecture demandée : les nouvelles factures arrivent dans un instant.';

function Row({ invoice, open }: { invoice: ReceivedInvoice; open: () => void }) {
  const state = RECEIVED_STATE_TEXT[invoice.state];
  const right =
    invoice.state === 'A_REGARDER' && invoice.dueDate ? `échéance ${formatDate(invoice.dueDate)}` : state.text;
  const answer = answerStateText(invoice.request);
  return (
    <li className="einvoice-row">
      <button type="button" className="einvoice-row__open" onClick={open}>
        <span className="einvoice-row__main">
          <span className="einvoice-row__seller">{invoice.sellerName ?? 'Fournisseur inconnu'}</span>
          <span className="einvoice-row__amount">{amountText(invoice)}</span>
        </span>
        <span className="einvoice-row__sub">
          {documentName(invoice)} {invoice.number ?? ''}
          {invoice.issueDate ? ` · ${formatDate(invoice.issueDate)}` : ''}
        </span>
        <span className="einvoice-row__state">{right}</span>
        {answer ? <span className="einvoice-row__answer">{answer}</span> : null}
      </button>
    </li>
  );
}

export function ReceivedListScreen() {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const [status, setStatus] = useState<EinvoiceStatus | null>(null);
  const [invoices, setInvoices] = useState<ReceivedInvoice[] | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const reading = useCall('recues');
  const call = useCall('recues');
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);

  const load = () =>
    reading.read(
      () => Promise.all([api.einvoiceStatus(), api.receivedInvoices()]),
      ([s, list]) => {
        setStatus(s);
        setInvoices(list);
      },
    );

  useEffect(() => {
    void load();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, state.refresh]);
  // Pending reloads end with the screen.
  useEffect(() => () => timers.current.forEach(clearTimeout), []);

  const refresh = () =>
    call.run(
      () => api.einvoiceRefresh(),
      () => {
        setNotice(REFRESH_ASKED);
        const token = frame.token();
        for (const ms of RELOADS_MS)
          timers.current.push(
            setTimeout(() => {
              if (!token.stale()) void load();
            }, ms),
          );
      },
    );

  const connection = status?.state ?? 'AUCUN';
  const readable = READABLE_STATES.includes(connection);
  const toLook = (invoices ?? []).filter((i) => i.state === 'A_REGARDER');
  const rest = (invoices ?? []).filter((i) => i.state !== 'A_REGARDER');
  const open = (invoice: ReceivedInvoice) => frame.go({ name: 'recue', id: invoice.id });

  return (
    <div className="frame-page" data-screen="recues">
      <PageTitle>Factures reçues</PageTitle>
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {notice ? <Message tone="info">{notice}</Message> : null}
      {status && connection !== 'ACTIF' ? (
        <Message tone="pending">
          {connection === 'AUCUN'
            ? 'Activez vos factures électroniques pour recevoir ici les factures de vos fournisseurs.'
            : CONNECTION_TEXT[connection].text}
        </Message>
      ) : null}
      {status && invoices ? (
        connection === 'ACTIF' && invoices.length === 0 ? (
          <p>Aucune facture reçue pour l'instant.</p>
        ) : invoices.length > 0 ? (
          <>
            <h2>À regarder ({toLook.length})</h2>
            <ul className="einvoice-list">
              {toLook.map((i) => (
                <Row key={i.id} invoice={i} open={() => open(i)} />
              ))}
            </ul>
            <h2>Validées, payées, refusées</h2>
            <ul className="einvoice-list">
              {rest.map((i) => (
                <Row key={i.id} invoice={i} open={() => open(i)} />
              ))}
            </ul>
          </>
        ) : null
      ) : null}
      <Actions>
        {status && readable ? (
          <Button variant="primary" isDisabled={call.busy} onPress={() => void refresh()}>
            Actualiser
          </Button>
        ) : null}
        {status && !readable ? (
          <Button variant="primary" onPress={() => frame.go({ name: 'recues-reglage' })}>
            {connection === 'AUCUN' ? 'Activer mes factures électroniques' : 'Voir le réglage'}
          </Button>
        ) : null}
        {status && readable ? (
          <Button variant="plain" onPress={() => frame.go({ name: 'recues-reglage' })}>
            Réglages des factures électroniques
          </Button>
        ) : null}
      </Actions>
      <BackButton onPress={() => void frame.loadHome()} />
    </div>
  );
}
