import { formatAmount, formatQuantityUnit, formatRate, type Unit } from '../../core';
import { Card, Message } from '../../ui';
import type { DocumentKind } from './editedLine';
import type { RateRow } from './totals';
import './lines.css';

// The lines and totals of a saved document, as the service computed them.

export type SavedDocumentLine = {
  label: string;
  unit: Unit;
  qtyMilli: number;
  unitPriceCents: number;
  vatBp: number | null;
  lineTotalCents: number;
};

export type SavedDocument = {
  lines: readonly SavedDocumentLine[];
  byRate: readonly RateRow[];
  totalHtCents: number;
  totalTtcCents: number;
  chargesVat: boolean;
  vatKnown: boolean;
};

export function savedLineDetail(line: SavedDocumentLine, vatKnown: boolean): string {
  const base = `${formatQuantityUnit(line.qtyMilli, line.unit)} × ${formatAmount(line.unitPriceCents)} HT`;
  return vatKnown && line.vatBp !== null ? `${base} · TVA ${formatRate(line.vatBp)}` : base;
}

export function SavedTotals({ kind, document, invoiceKind }: {
  kind: DocumentKind;
  document: SavedDocument;
  /** An invoice's kind (`FACTURE`, `ACOMPTE`, `AVOIR`…): only plain invoices flag a line at 0 €. */
  invoiceKind?: string;
}) {
  const { chargesVat, vatKnown } = document;
  const showRows = chargesVat && vatKnown;
  const showTtc = showRows || !chargesVat;
  const flagFree = kind === 'quote' || invoiceKind === 'FACTURE';
  return (
    <Card className="lines-saved" label="Lignes et totaux">
      <ul className="lines-saved__lines">
        {document.lines.map((line, i) => (
          <li key={i} className="lines-saved__line">
            <div className="lines-saved__head">
              <span>{line.label}</span>
              <span>{formatAmount(line.lineTotalCents)}</span>
            </div>
            <p className="lines-saved__detail">{savedLineDetail(line, vatKnown)}</p>
            {flagFree && line.unitPriceCents === 0 ? <Message tone="pending">0 € — à vérifier</Message> : null}
          </li>
        ))}
      </ul>
      <dl className="lines-totals__rows">
        <div className="lines-totals__row">
          <dt>Total HT</dt>
          <dd>{formatAmount(document.totalHtCents)}</dd>
        </div>
        {showRows
          ? document.byRate.map((row) => (
              <div key={row.vatBp} className="lines-totals__row">
                <dt>TVA {formatRate(row.vatBp)}</dt>
                <dd>{formatAmount(row.vatCents)}</dd>
              </div>
            ))
          : null}
        {showTtc ? (
          <div className="lines-totals__row lines-totals__row--ttc">
            <dt>Total TTC</dt>
            <dd>{formatAmount(document.totalTtcCents)}</dd>
          </div>
        ) : null}
      </dl>
      {!chargesVat && kind === 'quote' ? <p className="lines-totals__note">TVA non applicable, article 293 B du CGI.</p> : null}
      {chargesVat && !vatKnown && kind === 'invoice' ? (
        <p className="lines-totals__note">La TVA s'affichera quand vos taux seront confirmés.</p>
      ) : null}
    </Card>
  );
}
