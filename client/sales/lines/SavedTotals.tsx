import { Card, Figures, Message } from '../../ui';
import type { DocumentKind } from './editedLine';
import { savedTotalsView, TOTAL_LABELS, type SavedDocument, type TotalLabels } from './savedTotals';
import './lines.css';

// The lines and totals of a saved document (quote and invoice previews).

export function SavedTotals({
  kind,
  document,
  invoiceKind,
  labels = TOTAL_LABELS,
}: {
  kind: DocumentKind;
  document: SavedDocument;
  /** An invoice's kind (`FACTURE`, `ACOMPTE`, `AVOIR`…). */
  invoiceKind?: string;
  labels?: TotalLabels;
}) {
  const view = savedTotalsView(kind, document, invoiceKind, labels);
  return (
    <Card className="lines-saved" label="Lignes et totaux">
      <ul className="lines-saved__lines">
        {view.lines.map((line, i) => (
          <li key={i} className="lines-saved__line">
            <div className="lines-saved__head">
              <span>{line.label}</span>
              <span className="amount">{line.total}</span>
            </div>
            <p className="lines-saved__detail">
              <Figures>{line.detail}</Figures>
            </p>
            {line.free ? <Message tone="pending">0 € — à vérifier</Message> : null}
          </li>
        ))}
      </ul>
      <dl className="lines-totals__rows">
        {view.rows.map((row) => (
          <div
            key={row.label}
            className={`lines-totals__row${row.label === labels.ttc ? ' lines-totals__row--ttc' : ''}`}
          >
            <dt>
              <Figures>{row.label}</Figures>
            </dt>
            <dd className="amount">{row.amount}</dd>
          </div>
        ))}
      </dl>
      {view.notes.map((note) => (
        <p key={note} className="lines-totals__note">
          {note}
        </p>
      ))}
    </Card>
  );
}
