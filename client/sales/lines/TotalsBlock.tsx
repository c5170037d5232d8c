import { formatAmount, formatRate } from '../../core';
import { Card, Message } from '../../ui';
import type { LiveTotals } from './liveTotals';
import './lines.css';

// The live "Totaux" block of an editor: it renders what liveTotals decided.

const money = (cents: number | null): string => (cents === null ? '—' : formatAmount(cents));

export function TotalsBlock({ totals }: { totals: LiveTotals }) {
  return (
    <Card className="lines-totals" label="Totaux">
      <h2 className="lines__heading">Totaux</h2>
      {totals.warning ? <Message tone="warning">{totals.warning}</Message> : null}
      <dl className="lines-totals__rows">
        <div className="lines-totals__row">
          <dt>Total HT</dt>
          <dd className="amount">{money(totals.htCents)}</dd>
        </div>
        {totals.showVat
          ? totals.rows.map((row) => (
              <div key={row.vatBp} className="lines-totals__row">
                <dt>
                  TVA <span className="amount">{formatRate(row.vatBp)}</span>
                </dt>
                <dd className="amount">{formatAmount(row.vatCents)}</dd>
              </div>
            ))
          : null}
        {totals.showVat ? (
          <div className="lines-totals__row lines-totals__row--ttc">
            <dt>Total TTC</dt>
            <dd className="amount">{money(totals.ttcCents)}</dd>
          </div>
        ) : null}
      </dl>
      {totals.notes.map((note) => (
        <p key={note} className="lines-totals__note">
          {note}
        </p>
      ))}
    </Card>
  );
}
