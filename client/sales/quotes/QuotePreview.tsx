import type { ReactNode } from 'react';
import { formatAmount, formatRate } from '../../core';
import { Card } from '../../ui';
import { SavedTotals } from '../lines';
import type { QuoteRecord, QuoteSettings } from './quoteRecord';
import './quotes.css';

// The quote as the client will read it, shared by the checking screen and the signed quote.
export function QuotePreview({
  quote,
  settings,
  showPaymentTerms = true,
  children,
}: {
  quote: QuoteRecord;
  settings: QuoteSettings | null;
  showPaymentTerms?: boolean;
  /** What follows the quote on the card (the signature block). */
  children?: ReactNode;
}) {
  const client = quote.client;
  const place = [client?.postalCode, client?.city].filter((v) => v).join(' ');
  return (
    <Card className="quote-preview" label="Devis">
      <p className="quote-preview__client">{client?.name ?? 'Client à choisir'}</p>
      {client?.addressLine1 ? <p>{client.addressLine1}</p> : null}
      {place ? <p>{place}</p> : null}
      {quote.site ? <p className="quote-preview__lines">Lieu : {quote.site}</p> : null}
      <SavedTotals kind="quote" document={quote} />
      {quote.depositCents !== null && quote.depositBp !== null ? (
        <p className="quote-preview__deposit">
          <span>
            Acompte à la commande (<span className="amount">{formatRate(quote.depositBp)}</span>)
          </span>{' '}
          <span className="amount">{formatAmount(quote.depositCents)}</span>
        </p>
      ) : null}
      {settings && showPaymentTerms ? (
        <p>
          {settings.paymentTerms}
          {settings.freeQuote ? ' Devis gratuit.' : ''}
        </p>
      ) : null}
      {quote.note ? <p className="quote-preview__lines">{quote.note}</p> : null}
      {children}
    </Card>
  );
}
