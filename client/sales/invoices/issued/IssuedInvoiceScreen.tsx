import { Download, Send, type LucideIcon } from 'lucide-react';
import { useState } from 'react';
import type { Invoice } from '../../../core';
import {
  BackButton,
  invoicePendingText,
  saveFile,
  useCall,
  useDeferred,
  useFrame,
  useShownRecord,
} from '../../../frame';
import { Button, Card, Confirmation, Message, PageTitle, RankedActions, StatusLine } from '../../../ui';
import { pdfFileName } from '../../sending';
import { InvoicePreview } from '../InvoicePreview';
import {
  CANCEL_PAYMENT_QUESTION,
  correctQuestion,
  historyView,
  ISSUED_TEXTS,
  issuedInvoiceView,
  type IssuedAction,
  type PanelLine,
} from './issuedInvoice';
import { scheduleCorrection } from './scheduleChanges';
import './issued.css';

const ACTION_ICONS: Partial<Record<IssuedAction, LucideIcon>> = { send: Send, pdf: Download };

function Line({ line }: { line: PanelLine }) {
  return line.tone === 'muted' || line.tone === 'neutral' ? (
    <p className="issued-invoice__line">{line.text}</p>
  ) : (
    <StatusLine tone={line.tone}>{line.text}</StatusLine>
  );
}

type Asking = { text: string; yes: string; then: () => void };

// An issued invoice, deposit invoice or credit note: where it stands, what can be done with it
// now, its history, and the document as the client reads it.
export function IssuedInvoiceScreen({ record }: { record: Invoice }) {
  const { frame, state, mayDownload } = useFrame();
  const api = frame.core.api;
  const [invoice, show] = useShownRecord(record, api.invoice, (screen, read) =>
    screen.name === 'facture-emise' && screen.invoice.id === read.id
      ? { name: 'facture-emise', invoice: read }
      : screen,
  );
  const [asking, setAsking] = useState<Asking | null>(null);
  const call = useCall('facture');
  const { busy, error, setError } = call;
  const deferred = useDeferred();
  const pending = invoicePendingText(deferred, record.id);
  const timeZone = state.identity?.organization.timeZone ?? null;

  const inv = invoice;
  const run = (action: () => Promise<void>) => {
    setAsking(null);
    return call.run(action);
  };

  const handlers: Record<IssuedAction, () => void> = {
    correct: () =>
      setAsking({
        ...correctQuestion(inv.number),
        then: () => {
          setAsking(null);
          scheduleCorrection(frame, inv);
        },
      }),
    send: () => frame.go({ name: 'facture-envoi', invoice: inv, initial: null }),
    pdf: () =>
      void run(async () => {
        const file = await api.invoicePdf(inv.id);
        if (!file) setError(ISSUED_TEXTS.pdfMissing);
        else saveFile(file, pdfFileName(inv.number, 'facture'));
      }),
    pay: () => frame.go({ name: 'facture-paye', invoice: inv }),
    credit: () => frame.go({ name: 'facture-avoir', invoice: inv }),
  };

  const cancelPayment = (paymentId: string) =>
    setAsking({
      ...CANCEL_PAYMENT_QUESTION,
      then: () =>
        void run(async () => {
          show(await api.cancelPayment(inv.id, paymentId));
          frame.showNotice(ISSUED_TEXTS.paymentCancelled, 'ok');
        }),
    });

  const toggleReminders = (stop: boolean) =>
    void run(async () => {
      await api.setRemindersStopped(inv.id, stop);
      show(await api.invoice(inv.id));
      frame.showNotice(stop ? ISSUED_TEXTS.remindersStopped : ISSUED_TEXTS.remindersResumed, 'ok');
    });

  const view = issuedInvoiceView(inv, { pending, mayDownload });
  const history = historyView(inv, timeZone);

  return (
    <div className="frame-page issued-invoice" data-screen="facture-emise">
      <PageTitle>{view.title}</PageTitle>
      {asking ? (
        <Confirmation text={asking.text} yes={asking.yes} onYes={asking.then} onNo={() => setAsking(null)} />
      ) : null}
      <div className="issued-invoice__layout">
        <Card className="issued-invoice__panel" label="État de la pièce">
          {view.panel.map((line) => (
            <Line key={line.text} line={line} />
          ))}
          {view.credited ? (
            <Button variant="plain" onPress={() => void frame.open.openInvoice(view.credited?.id ?? '')}>
              {view.credited.text}
            </Button>
          ) : null}
          <RankedActions
            primary={view.primary}
            others={view.others}
            busy={busy}
            icons={ACTION_ICONS}
            onPress={handlers}
          />
        </Card>
        <div className="issued-invoice__body">
          {error ? <Message tone="warning">{error}</Message> : null}
          <section className="issued-invoice__history" aria-label="Historique">
            <h2>Historique</h2>
            <p className="issued-invoice__line">{history.email}</p>
            {history.payments.map((p) => (
              <div key={p.id} className="issued-invoice__payment">
                {p.cancelled ? (
                  <>
                    <s>{p.text}</s> <span>Paiement annulé.</span>
                  </>
                ) : (
                  <>
                    <span>{p.text}</span>
                    {pending === null ? (
                      <Button variant="plain" isDisabled={busy} onPress={() => cancelPayment(p.id)}>
                        Annuler ce paiement
                      </Button>
                    ) : null}
                  </>
                )}
              </div>
            ))}
            {history.creditNotes.map((c) => (
              <Button key={c.id} variant="plain" onPress={() => void frame.open.openInvoice(c.id)}>
                {c.text}
              </Button>
            ))}
            {history.reminders.map((r, i) => (
              <Line key={`${i}-${r.text}`} line={r} />
            ))}
            {history.stopped ? <p className="issued-invoice__line">{history.stopped}</p> : null}
            {view.remindersToggle ? (
              <Button
                variant="plain"
                isDisabled={busy}
                onPress={() => toggleReminders(view.remindersToggle?.stop ?? true)}
              >
                {view.remindersToggle.label}
              </Button>
            ) : null}
          </section>
          <InvoicePreview invoice={inv} />
        </div>
      </div>
      <BackButton label="Retour à mes factures" onPress={() => frame.go({ name: 'factures' })} />
    </div>
  );
}
