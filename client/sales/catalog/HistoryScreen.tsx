import { useEffect, useState } from 'react';
import { formatInstantDate } from '../../core';
import { Message, PageTitle } from '../../ui';
import { useFrame } from '../../frame/FrameContext';
import { BackButton } from '../../frame/BackButton';
import { catalogItemSchema, type Movement } from './catalogItem';
import { movementLine } from './stockEntry';
import './catalog.css';

export function HistoryScreen({ record }: { record: unknown }) {
  const { frame, state } = useFrame();
  const item = catalogItemSchema.parse(record);
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [movements, setMovements] = useState<Movement[] | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    const token = frame.token();
    frame.core.api
      .movements(item.id)
      .then((answer) => {
        if (!token.stale()) setMovements(answer);
      })
      .catch((failure: unknown) => {
        if (!token.stale()) setError(frame.core.errorMessage(failure, 'general'));
      });
  }, [frame, item.id, state.refresh]);

  return (
    <div className="frame-page" data-screen="historique">
      <PageTitle subtitle={item.label}>Historique</PageTitle>
      {error ? <Message tone="warning">{error}</Message> : null}
      {movements && movements.length === 0 ? <p className="catalog-empty">Aucun mouvement pour l'instant.</p> : null}
      {movements && movements.length > 0 ? (
        <ul className="history-list" aria-label="Mouvements">
          {movements.map((m) => (
            <li key={m.id}>
              <span>{movementLine(m, item.unit, formatInstantDate(m.at, timeZone).slice(0, 5))}</span>
              {m.note ? <p className="history-list__note">{m.note}</p> : null}
            </li>
          ))}
        </ul>
      ) : null}
      <BackButton onPress={() => frame.go({ name: 'fiche', item })} />
    </div>
  );
}
