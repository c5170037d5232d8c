import { Search } from 'lucide-react';
import { Button, Icon, useDisabledNote } from '../ui';
import { AREA_ICONS } from './areaIcons';
import { useFrame } from './FrameContext';
import { BrandMark } from './Brand';
import { buildSidebar, paletteShortcut, sidebarChoice, type SidebarEntry } from './sidebar';
import { sectionOf } from './areas';
import { missionsListTitle } from './coreBindings';

export function Sidebar() {
  const { frame, state, screens, mayDownload, offline } = useFrame();
  const me = state.identity;
  const bar = buildSidebar({
    missionsLabel: missionsListTitle(state.tradePack),
    hasMicroProfile: state.micro !== null,
    einvoiceConnected: state.einvoiceConnected,
    mayDownload,
    offline,
  });
  const offlineNote = useDisabledNote(bar.offlineNote ?? null, 'sidebar__offline');
  if (!me) return null;
  const current = sectionOf(screens, state.nav.screen.name);
  const shortcut = paletteShortcut(typeof navigator === 'undefined' ? '' : navigator.platform);

  const choose = (entry: SidebarEntry) => {
    frame.setPaletteOpen(false);
    const choice = sidebarChoice(entry.id, { me });
    switch (choice.kind) {
      case 'home':
        void frame.loadHome();
        return;
      case 'feedback':
        frame.setFeedbackOpen(true);
        return;
      case 'signOut':
        void frame.signOut();
        return;
      case 'go':
        frame.go(choice.screen, { clearReturns: true });
    }
  };

  const item = (entry: SidebarEntry) => (
    <li key={entry.id}>
      <Button
        variant="plain"
        className={`sidebar__entry${current === entry.id ? ' sidebar__entry--current' : ''}`}
        isDisabled={!entry.enabled}
        describedBy={entry.enabled ? undefined : offlineNote.describedBy}
        onPress={() => choose(entry)}
      >
        <Icon icon={AREA_ICONS[entry.id]} />
        <span aria-current={current === entry.id ? 'page' : undefined}>{entry.label}</span>
      </Button>
    </li>
  );

  return (
    <aside className="sidebar">
      <div className="sidebar__header">
        <div className="sidebar__brand">
          <BrandMark />
          <span className="sidebar__org">{me.organization.name}</span>
        </div>
        <Button
          className="sidebar__search"
          // The name starts with what the button shows, so that speaking its label finds it.
          aria-label={`Rechercher… ${shortcut} — aller à un écran ou chercher`}
          onPress={() => frame.setPaletteOpen(true)}
        >
          <span className="sidebar__search-label">
            <Icon icon={Search} />
            Rechercher…
          </span>
          <kbd>{shortcut}</kbd>
        </Button>
      </div>
      <nav aria-label="Navigation principale" className="sidebar__nav">
        {bar.groups.map((group) => (
          <div key={group.title} className="sidebar__group">
            <h2 className="sidebar__group-title">{group.title}</h2>
            <ul>{group.entries.map(item)}</ul>
          </div>
        ))}
        {offlineNote.note}
      </nav>
      <nav aria-label="Compte" className="sidebar__footer">
        <ul>{bar.footer.map(item)}</ul>
      </nav>
    </aside>
  );
}
