import { useEffect, useState } from 'react';
import { formatAmount, formatDate, type ToMatchList } from '../../core';
import { BackButton, useCall, useDeferred, useFrame } from '../../frame';
import { Actions, Button, Message, PageTitle, SelectField } from '../../ui';
import {
  matchedText,
  matchingTitle,
  otherInvoiceAmount,
  proposalText,
  signedAmount,
  type ProposalWords,
} from './matchingTexts';
import { scheduleMatch, scheduleUnmatch } from './scheduleMatch';

type Operation = ToMatchList['lines'][number];
type OpenInvoice = ToMatchList['openInvoices'][number];

// "À pointer": each imported operation with the service's proposal, matched in one press or to
// another open invoice, or ignored; the recent matches can be cancelled.
export function MatchingScreen() {
  const { frame, state } = useFrame();
  const deferred = useDeferred();
  const call = useCall('banque');
  const [list, setList] = useState<ToMatchList | null>(null);

  useEffect(() => {
    void call.read(() => frame.core.api.bankToMatch(), setList);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, state.refresh]);

  // An operation whose match waits on the strip is not shown again.
  const shown = list ? list.lines.filter((l) => !deferred.isPending(`banque-ligne-${l.id}`)) : null;

  return (
    <div className="frame-page" data-screen="banque-pointer">
      <PageTitle>{matchingTitle(shown ? shown.length : null)}</PageTitle>
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {shown && shown.length === 0 ? <p>Tout est pointé.</p> : null}
      {shown?.map((operation) => (
        <OperationCard key={operation.id} operation={operation} openInvoices={list?.openInvoices ?? []} />
      ))}
      {list && list.matched.length > 0 ? (
        <section aria-label="Pointés récemment">
          <h2>Pointés récemment</h2>
          {list.matched.map((m) => {
            const cancelling = deferred.isPending(`banque-annul-${m.matchId}`);
            return (
              <div key={m.matchId} className="bank-card" data-match={m.matchId}>
                <span>
                  {formatDate(m.operationOn)} {m.label}
                </span>{' '}
                <span>{signedAmount(m.amountCents)}</span>
                <p>{matchedText(m.kind, m.invoiceNumber)}</p>
                <Button
                  variant="plain"
                  isDisabled={cancelling}
                  onPress={() => scheduleUnmatch(frame, m.matchId, 'Pointage annulé.')}
                >
                  {cancelling ? 'Annulation en cours…' : 'Annuler le pointage'}
                </Button>
              </div>
            );
          })}
        </section>
      ) : null}
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}

function proposalWords(proposal: Operation['proposal']): ProposalWords | null {
  if (!proposal) return null;
  const p = proposal as Record<string, unknown>;
  switch (proposal.kind) {
    case 'PAIEMENT_CREE':
      return {
        kind: 'PAIEMENT_CREE',
        invoiceNumber: String(p.invoiceNumber ?? ''),
        clientName: String(p.clientName ?? ''),
        restCents: Number(p.restCents ?? 0),
      };
    case 'PAIEMENT_RELIE':
      return {
        kind: 'PAIEMENT_RELIE',
        invoiceNumber: typeof p.invoiceNumber === 'string' ? p.invoiceNumber : null,
        paidOn: String(p.paidOn ?? ''),
      };
    case 'TVA':
      return { kind: 'TVA', paidUntil: String(p.paidUntil ?? '') };
    default:
      return { kind: proposal.kind };
  }
}

function OperationCard({ operation, openInvoices }: { operation: Operation; openInvoices: OpenInvoice[] }) {
  const { frame } = useFrame();
  const [choosing, setChoosing] = useState(false);
  const [invoiceId, setInvoiceId] = useState(openInvoices[0]?.id ?? '');
  const words = proposalWords(operation.proposal);
  const proposal = operation.proposal as Record<string, unknown> | null;
  const moneyIn = operation.amountCents > 0;
  const chosen = openInvoices.find((i) => i.id === invoiceId) ?? openInvoices[0];

  // Receipts without invoice, contributions and VAT are written in the receipts book, which
  // records them; until it does, their proposal is shown without its button.
  const button =
    words?.kind === 'PAIEMENT_CREE'
      ? {
          text: 'Noter le paiement',
          choice: {
            kind: 'PAIEMENT_CREE',
            invoiceId: String(proposal?.invoiceId),
            amountCents: Number(proposal?.amountCents),
          },
        }
      : words?.kind === 'PAIEMENT_RELIE'
        ? { text: 'Relier', choice: { kind: 'PAIEMENT_RELIE', paymentId: String(proposal?.paymentId) } }
        : null;

  return (
    <div className="bank-card" data-operation={operation.id}>
      <span>
        {formatDate(operation.operationOn)} {operation.label}
      </span>{' '}
      <span>{signedAmount(operation.amountCents)}</span>
      {words ? <p>→ {proposalText(words)}</p> : null}
      {choosing && chosen ? (
        <div>
          <SelectField
            label="Facture payée"
            value={chosen.id}
            options={openInvoices.map((i) => ({
              value: i.id,
              label: `${i.number ?? ''} · ${i.clientName ?? ''} · reste ${formatAmount(i.restCents)}`,
            }))}
            onChange={setInvoiceId}
          />
          <Actions>
            <Button
              variant="primary"
              onPress={() =>
                scheduleMatch(frame, operation.id, {
                  kind: 'PAIEMENT_CREE',
                  invoiceId: chosen.id,
                  amountCents: otherInvoiceAmount(operation.amountCents, chosen.restCents),
                })
              }
            >
              {`Noter ${formatAmount(otherInvoiceAmount(operation.amountCents, chosen.restCents))} sur ${chosen.number ?? ''}`}
            </Button>
            <Button variant="plain" onPress={() => setChoosing(false)}>
              Laisser
            </Button>
          </Actions>
        </div>
      ) : null}
      <Actions>
        {button && !choosing ? (
          <Button variant="primary" onPress={() => scheduleMatch(frame, operation.id, button.choice)}>
            {button.text}
          </Button>
        ) : null}
        {moneyIn && openInvoices.length > 0 && !choosing ? (
          <Button variant="plain" onPress={() => setChoosing(true)}>
            Autre facture…
          </Button>
        ) : null}
        <Button variant="plain" onPress={() => scheduleMatch(frame, operation.id, { kind: 'IGNOREE' })}>
          Ignorer
        </Button>
      </Actions>
    </div>
  );
}
