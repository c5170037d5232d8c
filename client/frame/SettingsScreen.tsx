import { List, PageTitle } from '../ui';
import { useFrame } from './FrameContext';
import { SETTINGS_ENTRIES } from './settingsList';

export function SettingsScreen() {
  const { frame, state } = useFrame();
  const me = state.identity;
  return (
    <div className="frame-page settings" data-screen="reglages">
      <PageTitle>Réglages</PageTitle>
      <List
        label="Réglages"
        entries={SETTINGS_ENTRIES.map((e) => ({
          id: e.id,
          textValue: e.label,
          content: <span className="settings__entry">{e.label}</span>,
        }))}
        onAction={(id) => {
          const entry = SETTINGS_ENTRIES.find((e) => e.id === id);
          if (!entry || !me) return;
          const { screen, options } = entry.open(me);
          frame.go(screen, options);
        }}
      />
    </div>
  );
}
