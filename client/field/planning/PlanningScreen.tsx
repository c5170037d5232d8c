import { useEffect, useRef, useState } from 'react';
import { addDays, formatDayOfDate, missionWords, todayLocal, type PlanningWeek } from '../../core';
import { BackButton, useCall, useFrame } from '../../frame';
import { Actions, Button, Message, PageTitle } from '../../ui';
import { freeName, NEEDS_HOURS, nextFreeLine, rangeText, slotOf, staleText, weekStart } from './weekView';
import './planning.css';

// The week: each day's missions, the hours the owner's calendars hold, and the free ranges a
// new appointment fits in.
export function PlanningScreen() {
  const { frame, state } = useFrame();
  const words = missionWords(state.tradePack);
  const [start, setStart] = useState(() => weekStart(todayLocal()));
  const [week, setWeek] = useState<PlanningWeek | null>(null);
  const reading = useCall('planning');
  // The week last asked: an answer for another one arrives too late and is dropped.
  const asked = useRef(start);

  useEffect(() => {
    asked.current = start;
    void reading.read(() => frame.core.api.planningWeek(start), {
      done: (answer) => {
        if (asked.current !== start) return;
        setWeek(answer);
        reading.setError(null);
      },
      failure: (failure) => (asked.current === start ? frame.core.errorMessage(failure, 'planning') : null),
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [frame, start, state.refresh]);

  const zone = week?.timeZone ?? 'Europe/Paris';
  const next = week ? nextFreeLine(week) : null;
  return (
    <div className="frame-page" data-screen="planning">
      <PageTitle>Mon planning</PageTitle>
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {week?.needsHours ? (
        <Message tone="pending">
          {NEEDS_HOURS}{' '}
          <Button variant="plain" onPress={() => frame.go({ name: 'planning-reglages' })}>
            Régler mes horaires
          </Button>
        </Message>
      ) : null}
      {week?.agendaStale ? <Message tone="pending">{staleText(week.agendaStale.label)}</Message> : null}
      {next ? <p className="planning-next">{next}</p> : null}
      <Actions>
        <Button variant="plain" onPress={() => setStart((s) => addDays(s, -7))}>
          ← Semaine précédente
        </Button>
        <Button variant="plain" onPress={() => setStart((s) => addDays(s, 7))}>
          Semaine suivante →
        </Button>
      </Actions>
      <ul className="planning-week" aria-label="Semaine" aria-busy={week === null}>
        {(week?.days ?? []).map((day) => (
          <li key={day.date} className="planning-day">
            <h2 className="planning-day__title">{formatDayOfDate(day.date)}</h2>
            {day.missions.length + day.busy.length + day.free.length === 0 ? (
              <p className="planning-day__none">Rien</p>
            ) : null}
            {day.missions.map((m) => (
              <button
                key={m.id}
                type="button"
                className={`planning-mission${m.done ? ' planning-mission--done' : ''}`}
                onClick={() => frame.go({ name: 'mission', id: m.id })}
              >
                <span>{m.allDay ? 'Toute la journée' : rangeText(m, zone)}</span>
                <strong>{m.title}</strong>
                {m.clientName ? <span>{m.clientName}</span> : null}
              </button>
            ))}
            {day.busy.map((range) => (
              <p key={`busy-${range.start}`} className="planning-busy">
                <span>Occupé</span> <span>{rangeText(range, zone)}</span>
              </p>
            ))}
            {day.free.map((range) => (
              <button
                key={`free-${range.start}`}
                type="button"
                className="planning-free"
                aria-label={freeName(range, zone)}
                onClick={() =>
                  frame.go({ name: 'mission-form', back: { name: 'planning' }, slot: slotOf(day.date, range, zone) })
                }
              >
                <span>Libre</span> <span>{rangeText(range, zone)}</span>
              </button>
            ))}
          </li>
        ))}
      </ul>
      <Actions>
        <Button variant="primary" onPress={() => frame.go({ name: 'mission-form', back: { name: 'planning' } })}>
          {words.creation}
        </Button>
        <Button onPress={() => frame.go({ name: 'planning-reglages' })}>Réglages du planning</Button>
      </Actions>
      <BackButton onPress={() => void frame.loadHome()} />
    </div>
  );
}
