// "Mes recettes": the book of one year, its totals and its downloads.
import { useEffect, useState } from 'react';
import { formatAmount, formatDate, todayLocal, type ReceiptsLedger } from '../../core';
import { BackButton, saveFile, useCall, useDeferred, useFrame } from '../../frame';
import { Actions, Button, Message, PageTitle } from '../../ui';
import { ChiffresTabs } from './ChiffresTabs';
import { clientOf, ledgerFileName, rowDetail, totalLines } from './ledgerTexts';
import { cancellationId, scheduleCancellation } from './scheduleBooks';

export function ReceiptsScreen() {
  const { frame, state, mayDownload } = useFrame();
  const deferred = useDeferred();
  const api = frame.core.api;
  const [year, setYear] = useState<number | null>(null);
  const [ledger, setLedger] = useState<ReceiptsLedger | null>(null);
  const reading = useCall('chiffres');
  const call = useCall('chiffres');

  useEffect(() => {
    void reading.read(() => api.microLedger(year), setLedger);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, year, state.refresh]);

  const shown = ledger?.year ?? year;
  const thisYear = Number(todayLocal().slice(0, 4));
  const download = (format: 'pdf' | 'csv') =>
    shown !== null &&
    void call.run(
      () => api.ledgerExport(format, shown),
      (file) => {
        if (!file) call.setError('Export introuvable.');
        else saveFile(file, ledgerFileName(shown, format));
      },
    );

  return (
    <div className="frame-page" data-screen="recettes">
      <PageTitle>Mes recettes</PageTitle>
      <ChiffresTabs current="recettes" />
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {call.error ? <Message tone="warning">{call.error}</Message> : null}
      {shown !== null ? (
        <Actions>
          <Button variant="plain" onPress={() => setYear(shown - 1)}>
            {`← ${shown - 1}`}
          </Button>
          <strong>{shown}</strong>
          {/* A year not begun has no receipts: no way there rather than a button that cannot be pressed. */}
          {shown < thisYear ? (
            <Button variant="plain" onPress={() => setYear(shown + 1)}>
              {`${shown + 1} →`}
            </Button>
          ) : null}
        </Actions>
      ) : null}
      {ledger && ledger.rows.length === 0 ? (
        <p>{`Aucune recette en ${ledger.year}. Les paiements notés sur vos factures s'ajoutent ici tout seuls.`}</p>
      ) : null}
      {ledger && ledger.rows.length > 0 ? (
        <>
          <h2>Livre des recettes</h2>
          <ul className="money-rows" aria-label="Livre des recettes">
            {ledger.rows.map((row) => (
              <li key={row.id} className="money-row" data-entry={row.id}>
                <span>{`${formatDate(row.date)} · ${clientOf(row)}`}</span>
                <span
                  className={
                    row.amountCents < 0 ? 'money-row__amount money-row__amount--negative' : 'money-row__amount'
                  }
                >
                  {formatAmount(row.amountCents)}
                </span>
                <span className="money-row__detail">{rowDetail(row)}</span>
                {row.cancellable && !deferred.isPending(cancellationId(row.id)) ? (
                  <Button variant="plain" onPress={() => scheduleCancellation(frame, row.id)}>
                    Annuler cette écriture
                  </Button>
                ) : null}
              </li>
            ))}
          </ul>
          <div className="money-totals" aria-label="Totaux">
            {totalLines(ledger).map((line) => (
              <p key={line.label} style={{ display: 'contents' }}>
                <span>{line.strong ? <strong>{line.label}</strong> : line.label}</span>
                <span>{formatAmount(line.amountCents)}</span>
              </p>
            ))}
          </div>
        </>
      ) : null}
      <Actions>
        {mayDownload && ledger ? (
          <>
            <Button isDisabled={call.busy} onPress={() => download('pdf')}>
              Télécharger (PDF)
            </Button>
            <Button isDisabled={call.busy} onPress={() => download('csv')}>
              Télécharger (tableur)
            </Button>
          </>
        ) : null}
        <Button variant="primary" onPress={() => frame.go({ name: 'recette-ajout' })}>
          Ajouter une recette sans facture
        </Button>
      </Actions>
      <BackButton label="Retour à l'accueil" onPress={() => void frame.loadHome()} />
    </div>
  );
}
