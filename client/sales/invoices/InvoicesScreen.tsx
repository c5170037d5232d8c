import { useEffect, useState } from 'react';
import { formatAmount, type ListedInvoice } from '../../core';
import { BackButton, useCall, useFrame } from '../../frame';
import { Actions, Button, List, Message, PageTitle, StatusLine } from '../../ui';
import { fullStateText, INVOICE_TEXTS, rowTitle } from './invoiceTexts';
import { platformLine } from './platformLine';
import './invoices.css';

// "Mes factures": the service's invoices, deposits and credit notes, in its order.
export function InvoicesScreen() {
  const { frame, state } = useFrame();
  const [invoices, setInvoices] = useState<ListedInvoice[] | null>(null);
  const call = useCall('facture');
  const [creating, setCreating] = useState(false);

  useEffect(() => {
    void call.read(() => frame.core.api.invoices(), setInvoices);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, state.refresh]);

  const create = async () => {
    setCreating(true);
    const failure = await frame.open.newInvoice();
    setCreating(false);
    if (failure) call.setError(failure);
  };

  return (
    <div className="frame-page" data-screen="factures">
      <PageTitle>{INVOICE_TEXTS.listTitle}</PageTitle>
      <Actions>
        <Button variant="primary" isDisabled={creating} onPress={() => void create()}>
          Nouvelle facture
        </Button>
        <Button variant="plain" onPress={() => frame.go({ name: 'reglages-factures', back: { name: 'factures' } })}>
          Réglages des factures
        </Button>
      </Actions>
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {invoices && invoices.length === 0 ? <p className="invoices-empty">{INVOICE_TEXTS.empty}</p> : null}
      {invoices && invoices.length > 0 ? (
        <List
          label={INVOICE_TEXTS.listTitle}
          entries={invoices.map((invoice) => ({
            id: invoice.id,
            textValue: invoice.number ?? 'Brouillon',
            content: <InvoiceRow invoice={invoice} />,
          }))}
          onAction={(id) => void frame.open.openInvoice(id)}
        />
      ) : null}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}

function InvoiceRow({ invoice }: { invoice: ListedInvoice }) {
  const state = fullStateText({
    status: invoice.status,
    kind: invoice.kind,
    state: invoice.state,
    creditedNumber: invoice.creditedInvoiceNumber,
    dueOn: invoice.dueOn,
    paidOn: invoice.paidOn,
    cancelledBy: invoice.cancelledBy,
  });
  const total = invoice.kind === 'AVOIR' ? -Math.abs(invoice.totalTtcCents) : invoice.totalTtcCents;
  const platform = invoice.einvoice ? platformLine(invoice.einvoice) : null;
  return (
    <div className="invoices-row">
      <span className="invoices-row__title">{rowTitle(invoice)}</span>
      <span className="invoices-row__total">{formatAmount(total)} TTC</span>
      {state.tone === 'neutral' ? (
        <span className="invoices-note">{state.text}</span>
      ) : (
        <StatusLine tone={state.tone}>{state.text}</StatusLine>
      )}
      {platform ? <span className="invoices-note">{platform}</span> : null}
    </div>
  );
}
