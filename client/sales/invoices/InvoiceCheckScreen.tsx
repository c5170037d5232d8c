import { useEffect, useState } from 'react';
import type { EinvoiceCheck, Invoice } from '../../core';
import { BackButton, useCall, useDeferred, useFrame } from '../../frame';
import { Actions, Button, Message, PageTitle } from '../../ui';
import { InvoicePreview } from './InvoicePreview';
import { CHECK_FAILED, checkOutcome, INVOICE_TEXTS, ISSUE_BLOCKERS, REMINDER_TEXT, type Repair } from './invoiceTexts';
import { issueId, scheduleIssue } from './scheduleIssue';
import './invoices.css';

/** The platform check is asked for a business client with a SIREN, once nothing blocks. */
const needsPlatformCheck = (invoice: Invoice): boolean =>
  invoice.status === 'BROUILLON' &&
  invoice.issueBlockers.length === 0 &&
  invoice.client?.kind === 'PROFESSIONNEL' &&
  !!invoice.client.siren;

// "Vérifier avant d'émettre": what still blocks issuing, with its repair, the warnings, the
// platform's word, the invoice as it will be issued, and the issuing held on the strip.
export function InvoiceCheckScreen({ id }: { id: string }) {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const deferred = useDeferred();
  const [invoice, setInvoice] = useState<Invoice | null>(null);
  const [check, setCheck] = useState<EinvoiceCheck | null>(null);
  const [checking, setChecking] = useState(false);
  const call = useCall('facture');
  const issuing = deferred.isPending(issueId(id));

  useEffect(() => {
    let live = true;
    setCheck(null);
    void call.read(
      () => api.invoice(id),
      async (read) => {
        setInvoice(read);
        if (!needsPlatformCheck(read)) return;
        setChecking(true);
        const body = { updatedAt: read.updatedAt, totalTtcCents: read.totalTtcCents };
        const answer = await api.einvoiceCheck(read.id, body).catch(() => CHECK_FAILED);
        if (!live) return;
        setCheck(answer);
        setChecking(false);
      },
    );
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api, id, state.refresh]);

  const deposit = invoice?.kind === 'ACOMPTE';
  const blockers = invoice?.issueBlockers ?? [];
  const outcome = check ? checkOutcome(check, invoice?.client?.name ?? null) : null;
  const back = { name: 'facture-apercu', id } as const;

  const edit = () => void frame.open.openInvoice(id);
  const repair = (to: Repair['to']) => {
    if (to === 'EDITOR' || to === 'DEPOSIT') return edit();
    if (to === 'SETTINGS') return frame.go({ name: 'reglages-factures', back });
    if (state.identity) frame.go({ name: 'parcours', me: state.identity, only: to, then: back });
  };
  const issue = () => {
    if (!invoice) return;
    scheduleIssue(frame, invoice, outcome?.viaPlatform ?? false);
  };

  const canIssue =
    invoice !== null &&
    invoice.status === 'BROUILLON' &&
    blockers.length === 0 &&
    !issuing &&
    !checking &&
    !outcome?.blocks;
  const reminders = (invoice?.reminders ?? []).flatMap((code) => (REMINDER_TEXT[code] ? [REMINDER_TEXT[code]] : []));
  if (invoice?.client && invoice.client.country !== 'FR') reminders.push(INVOICE_TEXTS.abroad);

  return (
    <div className="frame-page" data-screen="facture-apercu">
      <PageTitle>Vérifier avant d'émettre</PageTitle>
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {blockers.length > 0 ? (
        <section className="invoice-editor__section" aria-label="Avant d'émettre">
          <h2>Avant d'émettre</h2>
          {blockers.map((code) => {
            const blocker = ISSUE_BLOCKERS[code];
            if (!blocker) return null;
            return (
              <div key={code} className="invoice-blocker">
                <Message tone="pending">{blocker.text}</Message>
                <Button onPress={() => repair(blocker.repair.to)}>{blocker.repair.label}</Button>
              </div>
            );
          })}
        </section>
      ) : null}
      {reminders.length > 0 ? (
        <section className="invoice-editor__section" aria-label="À vérifier">
          <h2>À vérifier</h2>
          {reminders.map((text) => (
            <Message key={text} tone="info">
              {text}
            </Message>
          ))}
        </section>
      ) : null}
      {checking ? <Message tone="pending">{INVOICE_TEXTS.checking}</Message> : null}
      {outcome?.lines.map((line) => (
        <Message key={line} tone={outcome.blocks ? 'warning' : 'info'}>
          {line}
        </Message>
      ))}
      {invoice ? (
        <InvoicePreview invoice={invoice}>
          <p className="invoices-note">{INVOICE_TEXTS.issueNote}</p>
        </InvoicePreview>
      ) : null}
      <Actions>
        <Button variant="primary" isDisabled={!canIssue} onPress={issue}>
          {issuing ? INVOICE_TEXTS.issuing : deposit ? "Émettre la facture d'acompte" : 'Émettre la facture'}
        </Button>
        <Button isDisabled={!invoice} onPress={edit}>
          {deposit ? "Modifier l'acompte" : 'Modifier la facture'}
        </Button>
      </Actions>
      <BackButton label="Retour à mes factures" onPress={() => frame.go({ name: 'factures' })} />
    </div>
  );
}
