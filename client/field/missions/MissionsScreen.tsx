import { useState } from 'react';
import { missionSchema, missionWords, readableEntries } from '../../core';
import { BackButton, offlineLine, useFrame } from '../../frame';
import { Actions, Button, List, Message, PageTitle, StatusLine } from '../../ui';
import { closedTab, emptyListText, missionRow, type ListState } from './missionView';
import { useCachedRead } from './useCachedRead';
import './missions.css';

const listSchema = readableEntries(missionSchema);

// "Mes missions": the open ones, or those finished or cancelled.
export function MissionsScreen() {
  const { frame, state, formatTime } = useFrame();
  const words = missionWords(state.tradePack);
  const [tab, setTab] = useState<ListState>('OPEN');
  const list = useCachedRead(`missions:${tab}`, () => frame.core.api.missions(tab), listSchema);
  const missions = list.value;

  const tabs: [ListState, string][] = [
    ['OPEN', 'En cours'],
    ['CLOSED', closedTab(words)],
  ];
  return (
    <div className="frame-page" data-screen="missions">
      <PageTitle>{words.listTitle}</PageTitle>
      <Actions>
        <Button variant="primary" onPress={() => frame.go({ name: 'mission-form', back: { name: 'missions' } })}>
          {words.creation}
        </Button>
      </Actions>
      <div className="missions-tabs" role="tablist" aria-label={words.listTitle}>
        {tabs.map(([state, label]) => (
          <button
            key={state}
            type="button"
            role="tab"
            aria-selected={tab === state}
            className={`missions-tab${tab === state ? ' missions-tab--on' : ''}`}
            onClick={() => setTab(state)}
          >
            {label}
          </button>
        ))}
      </div>
      {list.fetchedAt !== null ? <Message tone="pending">{offlineLine(formatTime(list.fetchedAt))}</Message> : null}
      {list.error ? <Message tone="warning">{list.error}</Message> : null}
      {missions && missions.length === 0 ? <p className="missions-empty">{emptyListText(tab, words)}</p> : null}
      {missions && missions.length > 0 ? (
        <List
          label={words.listTitle}
          entries={missions.map((mission) => {
            const row = missionRow(mission, words);
            const [status, tone] = row.status;
            return {
              id: mission.id,
              textValue: row.title,
              content: (
                <div className="missions-row">
                  <span className="missions-row__head">
                    <strong>{row.title}</strong>
                    {tone === 'neutral' ? <span>{status}</span> : <StatusLine tone={tone}>{status}</StatusLine>}
                  </span>
                  <span>{row.when}</span>
                  <span>{row.team}</span>
                  {row.toReview ? (
                    <strong className="missions-row__review">
                      <StatusLine tone="pending">À regarder</StatusLine>
                    </strong>
                  ) : null}
                </div>
              ),
            };
          })}
          onAction={(id) => frame.go({ name: 'mission', id })}
        />
      ) : null}
      <BackButton onPress={() => void frame.loadHome()} />
    </div>
  );
}
