import { useEffect, useRef, useState } from 'react';
import type { Invoice } from '../../core';
import { useCall, useFrame } from '../../frame';
import { Actions, Button, Message, PageTitle, SelectField, StatusLine, TextArea, TextField } from '../../ui';
import type { CatalogItem } from '../catalog';
import { ClientForm, type Client } from '../clients';
import { SAVE_STATE_TEXT } from '../quotes';
import { checkLine, LineEditor, liveTotals, TotalsBlock } from '../lines';
import { paymentDayChoices } from '../settings';
import { useVatOptions } from '../vat';
import { ConfirmDelete } from './ConfirmDelete';
import { DateInput } from './DateInput';
import { InvoiceAutosave, type InvoiceAutosaveView } from './invoiceAutosave';
import {
  buildInvoiceInput,
  invoiceContent,
  invoiceTextErrors,
  linesAtFault,
  type InvoiceContent,
  type InvoiceInput,
} from './invoiceInput';
import { clientIsComplete, clientKindLine, INVOICE_TEXTS } from './invoiceTexts';
import './invoices.css';

// The invoice editor: online only, every change saved on the service 800 ms after the last.

const NO_CLIENT = '';

/** The inline client form: on the chosen client, or a new one. */
type ClientEditing = { client: Client | null } | null;

export function InvoiceEditorScreen({ invoice }: { invoice: Invoice }) {
  const { frame } = useFrame();
  const api = frame.core.api;
  const [content, setContent] = useState<InvoiceContent>(() => invoiceContent(invoice));
  const contentRef = useRef(content);
  contentRef.current = content;
  const call = useCall('facture');
  const lists = useCall('facture');
  const [notice, setNotice] = useState<string | null>(null);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [editingClient, setEditingClient] = useState<ClientEditing>(null);
  const [clients, setClients] = useState<Client[]>([]);
  const [catalog, setCatalog] = useState<CatalogItem[] | null>(null);
  const vat = useVatOptions();

  const [view, setView] = useState<InvoiceAutosaveView | null>(null);
  const machineRef = useRef<InvoiceAutosave<InvoiceInput> | null>(null);
  machineRef.current ??= new InvoiceAutosave<InvoiceInput>({
    build: () => buildInvoiceInput(contentRef.current),
    save: (input) => api.saveInvoice(invoice.id, input),
    failureText: (error) => frame.core.errorMessage(error, 'facture'),
    onView: setView,
  });
  const machine = machineRef.current;
  const current = view ?? machine.current;

  // Leaving by another road (sidebar, palette, page unloading) sends a change still waiting.
  useEffect(() => {
    const flush = () => void machine.flush();
    window.addEventListener('pagehide', flush);
    return () => {
      window.removeEventListener('pagehide', flush);
      void machine.flush();
    };
  }, [machine]);

  useEffect(() => {
    void lists.read(() => api.clients(), {
      done: (list) => setClients(list.filter((c) => !c.archived)),
      failure: () => null,
    });
    // The picker says why the catalog is missing.
    void lists.read(() => api.catalog(), setCatalog);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api]);

  const edit = (change: Partial<InvoiceContent>) => {
    const next = { ...contentRef.current, ...change };
    contentRef.current = next;
    setContent(next);
    machine.change();
  };

  const checks = content.lines.map(checkLine);
  const totals = liveTotals({
    kind: 'invoice',
    lines: content.lines,
    checks,
    vat,
    documentChargesVat: invoice.chargesVat,
  });
  const textErrors = invoiceTextErrors(content);
  const clientOptions = [...clients];
  if (invoice.client && !clientOptions.some((c) => c.id === invoice.client?.id)) clientOptions.push(invoice.client);
  const chosen = clientOptions.find((c) => c.id === content.clientId) ?? null;
  const status = SAVE_STATE_TEXT[current.state];
  const busy = call.busy;

  const saveThen = async (then: () => void) => {
    setNotice(null);
    await call.run(
      () => machine.saveNow(),
      (saved) => {
        if (saved) return then();
        // A failed save has shown its own message on the status line.
        if (linesAtFault(contentRef.current)) setNotice(INVOICE_TEXTS.fixLines);
      },
    );
  };

  const remove = async () => {
    setConfirmDelete(false);
    await call.run(
      async () => {
        try {
          // Deleting wins over any save: the waiting one is dropped, the one under way ends first.
          await machine.stop();
          await api.discardInvoice(invoice.id);
        } catch (failure) {
          machine.resume();
          throw failure;
        }
      },
      () => {
        frame.showNotice(INVOICE_TEXTS.deleted, 'ok');
        frame.go({ name: 'factures' });
      },
    );
  };

  const clientSaved = (client: Client) => {
    setEditingClient(null);
    setClients((list) => [...list.filter((c) => c.id !== client.id), client]);
    edit({ clientId: client.id });
  };

  const incomplete = chosen !== null && !clientIsComplete(chosen);
  return (
    <div className="frame-page" data-screen="facture-brouillon">
      <PageTitle>
        {invoice.correctsInvoice ? `Correction de ${invoice.correctsInvoice.number ?? ''}` : 'Facture en brouillon'}
      </PageTitle>
      <StatusLine tone={status.tone}>{status.text}</StatusLine>
      {current.message ? <Message tone="warning">{current.message}</Message> : null}
      {(notice ?? call.error) ? <Message tone="warning">{notice ?? call.error}</Message> : null}
      {invoice.quote?.number ? <p className="invoices-note">D'après le devis {invoice.quote.number}.</p> : null}

      <section className="invoice-editor__section" aria-label="Client et lieu">
        <h2>Client et lieu</h2>
        <SelectField
          label="Client"
          value={content.clientId ?? NO_CLIENT}
          options={[
            { value: NO_CLIENT, label: 'Choisir un client' },
            ...clientOptions.map((c) => ({ value: c.id, label: c.name })),
          ]}
          onChange={(value) => edit({ clientId: value === NO_CLIENT ? null : value })}
        />
        {chosen && !editingClient ? (
          <>
            <p className="invoices-note">{clientKindLine(chosen)}</p>
            {incomplete ? <Message tone="pending">{INVOICE_TEXTS.clientIncomplete}</Message> : null}
          </>
        ) : null}
        {editingClient ? (
          <ClientForm
            key={editingClient.client?.id ?? 'nouveau'}
            client={editingClient.client}
            onCancel={() => setEditingClient(null)}
            onSaved={clientSaved}
          />
        ) : (
          <Actions>
            {chosen ? (
              <Button
                variant={incomplete ? 'primary' : 'secondary'}
                onPress={() => setEditingClient({ client: chosen })}
              >
                Compléter la fiche du client
              </Button>
            ) : null}
            <Button onPress={() => setEditingClient({ client: null })}>+ Nouveau client</Button>
          </Actions>
        )}
        <TextArea
          label="Lieu de livraison ou d'intervention (facultatif)"
          description="Même adresse que le client"
          rows={2}
          maxLength={300}
          value={content.site}
          onChange={(site) => edit({ site })}
          error={textErrors.site}
        />
        <DateInput
          label="Date des travaux ou de la vente"
          value={content.operationDate}
          onChange={(operationDate) => edit({ operationDate })}
        />
        <TextField
          label="Bon de commande du client (facultatif)"
          maxLength={60}
          value={content.purchaseOrder}
          onChange={(purchaseOrder) => edit({ purchaseOrder })}
          error={textErrors.purchaseOrder}
        />
      </section>

      <LineEditor
        kind="invoice"
        lines={content.lines}
        onChange={(lines) => edit({ lines })}
        vat={vat}
        vatApplies={totals.vatApplies}
        catalog={catalog}
        catalogError={lists.error}
      />
      <TotalsBlock totals={totals} />

      <section className="invoice-editor__section" aria-label="Conditions">
        <h2>Conditions</h2>
        <SelectField
          label="À payer sous"
          value={String(content.paymentDays)}
          options={paymentDayChoices(content.paymentDays).map((o) => ({ value: String(o.value), label: o.label }))}
          onChange={(value) => edit({ paymentDays: Number(value) })}
        />
        <TextArea
          label="Note pour le client (facultatif)"
          rows={3}
          maxLength={1000}
          value={content.note}
          onChange={(note) => edit({ note })}
          error={textErrors.note}
        />
      </section>

      <Actions>
        <Button
          variant="primary"
          isDisabled={busy}
          onPress={() => void saveThen(() => frame.go({ name: 'facture-apercu', id: invoice.id }))}
        >
          Voir et émettre
        </Button>
        <Button isDisabled={busy} onPress={() => void saveThen(() => frame.go({ name: 'factures' }))}>
          Retour à mes factures
        </Button>
        <Button variant="plain" isDisabled={busy} onPress={() => setConfirmDelete(true)}>
          Supprimer ce brouillon
        </Button>
      </Actions>
      <ConfirmDelete
        question={INVOICE_TEXTS.deleteQuestion}
        keepLabel="Non, le garder"
        isOpen={confirmDelete}
        onClose={() => setConfirmDelete(false)}
        onConfirm={() => void remove()}
      />
    </div>
  );
}
