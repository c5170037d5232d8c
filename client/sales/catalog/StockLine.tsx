import { StatusLine } from '../../ui';
import type { Stock } from './catalogItem';
import type { Unit } from '../../core';
import { stockStatus } from './stockStatus';

/** The stock status of an article, in its tone (neutral for an empty stock). */
export function StockLine({ stock, unit }: { stock: Stock; unit: Unit }) {
  const status = stockStatus(stock, unit);
  if (status.tone === 'neutral') {
    return (
      <p className="ui-status" data-tone="neutral">
        <span className="ui-status__dot" aria-hidden="true" />
        <span>{status.text}</span>
      </p>
    );
  }
  return <StatusLine tone={status.tone}>{status.text}</StatusLine>;
}
