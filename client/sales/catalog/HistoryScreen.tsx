import { useEffect, useState } from 'react';
import { formatInstantDate } from '../../core';
import { Message, PageTitle } from '../../ui';
import { useCall, useFrame, BackButton } from '../../frame';
import type { CatalogItem, Movement } from './catalogItem';
import { movementLine } from './stockEntry';
import './catalog.css';

export function HistoryScreen({ item }: { item: CatalogItem }) {
  const { frame, state } = useFrame();
  const timeZone = state.identity?.organization.timeZone ?? null;
  const [movements, setMovements] = useState<Movement[] | null>(null);
  const call = useCall('general');
  const { error } = call;

  useEffect(() => {
    void call.read(() => frame.core.api.movements(item.id), setMovements);
    // eslint-disable-next-line react-hooks/exhaustive-deps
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
