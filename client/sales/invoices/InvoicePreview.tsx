import type { ReactNode } from 'react';
import type { Invoice } from '../../core';
import { Card, Message } from '../../ui';
import { SavedTotals } from '../lines';
import { invoicePreviewView } from './invoicePreview';
import './invoices.css';

// The invoice as the client will read it, shared by the checking screen and the issued invoice.
export function InvoicePreview({ invoice, children }: { invoice: Invoice; children?: ReactNode }) {
  const view = invoicePreviewView(invoice);
  return (
    <Card className="invoice-preview" label={view.title}>
      <h2>{view.title}</h2>
      {view.header.map((line, i) => (
        <p key={i} className={i === 0 ? 'invoice-preview__client' : 'invoice-preview__text'}>
          {line}
        </p>
      ))}
      <SavedTotals kind="invoice" document={view.document} invoiceKind={invoice.kind} labels={view.labels} />
      {view.deductions ? (
        <section className="invoice-preview__deductions" aria-label="Acomptes déduits">
          <h3>Acomptes déduits</h3>
          <p className="invoice-preview__row">
            <span>Total des travaux</span> <span>{view.deductions.works}</span>
          </p>
          {view.deductions.rows.map((row) => (
            <p key={row.label} className="invoice-preview__row">
              <span>{row.label}</span> <span>{row.amounts}</span>
            </p>
          ))}
          {view.deductions.unpaid.map((text) => (
            <Message key={text} tone="pending">
              {text}
            </Message>
          ))}
        </section>
      ) : null}
      {view.term ? <p>{view.term}</p> : null}
      {view.note ? <p className="invoice-preview__text">{view.note}</p> : null}
      {children}
    </Card>
  );
}
