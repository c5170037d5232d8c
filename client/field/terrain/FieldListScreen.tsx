// The field worker's open missions ("Mes missions"), read through the device cache so that the
// list is there without network: today's first, each a large button with its place and time.
import { dateOfInstant, fieldMissionSchema, missionWords, readableEntries, resolveTimeZone } from '../../core';
import { BrandHeader, offlineLine, useFrame, type ScreenOf } from '../../frame';
import { Button, Message, PageTitle } from '../../ui';
import { useCachedRead } from '../missions/useCachedRead';
import { fieldMissionView, fieldTimeText, sortFieldMissions } from './fieldViews';
import './terrain.css';

const listSchema = readableEntries(fieldMissionSchema);

export function FieldListScreen({ screen }: { screen: ScreenOf<'terrain'> }) {
  const { frame, state, formatTime } = useFrame();
  const words = missionWords(state.tradePack);
  const list = useCachedRead('field-missions', () => frame.core.api.fieldMissions(), listSchema);
  const zone = resolveTimeZone(screen.me.organization.timeZone);
  const today = dateOfInstant(new Date().toISOString(), zone) ?? '';
  const missions = list.value ? sortFieldMissions(list.value.map(fieldMissionView), today) : null;

  return (
    <div className="frame-page terrain-theme field-list" data-screen="terrain">
      <header className="field-list__head">
        <BrandHeader />
        <span className="field-list__name">{screen.me.user.displayName}</span>
      </header>
      <PageTitle>{words.listTitle}</PageTitle>
      {list.fetchedAt !== null ? <Message tone="pending">{offlineLine(formatTime(list.fetchedAt))}</Message> : null}
      {list.error ? <Message tone="warning">{list.error}</Message> : null}
      {missions && missions.length === 0 ? <p className="field-list__empty">{words.noneForWorker}</p> : null}
      {missions && missions.length > 0 ? (
        <ul className="field-list__missions" aria-label={words.listTitle}>
          {missions.map((mission) => (
            <li key={mission.id}>
              <button
                type="button"
                className="field-list__mission"
                onClick={() => frame.go({ name: 'terrain-mission', me: screen.me, id: mission.id })}
              >
                <strong>{mission.title}</strong>
                {mission.place ? <span>{mission.place.split('\n')[0]}</span> : null}
                <span>{fieldTimeText(mission, zone)}</span>
              </button>
            </li>
          ))}
        </ul>
      ) : null}
      <Button onPress={() => void frame.signOut()}>Me déconnecter</Button>
    </div>
  );
}
