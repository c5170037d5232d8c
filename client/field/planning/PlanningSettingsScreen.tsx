import { useEffect, useRef, useState, type ReactNode } from 'react';
import { missionWords, type AgendaFeed, type ExternalCalendar, type PlanningSettings } from '../../core';
import { BackButton, useCall, useFrame } from '../../frame';
import {
  Actions,
  Button,
  Checkbox,
  DateTimeField,
  Dialog,
  Message,
  PageTitle,
  SelectField,
  StatusLine,
  TextField,
  useDisabledNote,
} from '../../ui';
import {
  bufferChoices,
  calendarProblems,
  calendarStatus,
  COPIED,
  feedIntro,
  feedTitlesLabel,
  MAX_CALENDARS,
  noticeChoices,
  parallelChoices,
  settingsBody,
  usualDurationChoices,
  WEEK_DAYS,
  withBreak,
  withBreakTime,
  withDay,
  withHours,
} from './settingsView';
import './planning.css';

type Notice = { tone: 'info' | 'warning'; text: string } | null;
type Asking = { text: string; yes: string; no: string; then: () => Promise<string | null> } | null;

const CLOCK_MS = 30_000;
const REREAD_MS = 3_000;

function Choice(props: {
  label: string;
  value: number;
  options: { value: number; label: string }[];
  onChange: (v: number) => void;
}) {
  return (
    <SelectField
      label={props.label}
      value={String(props.value)}
      options={props.options.map((o) => ({ value: String(o.value), label: o.label }))}
      onChange={(v) => props.onChange(Number(v))}
    />
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="planning-settings__section" aria-label={title}>
      <h2 className="planning-settings__title">{title}</h2>
      {children}
    </section>
  );
}

// The planning settings: working hours and rules, the linked calendars, the published planning.
export function PlanningSettingsScreen() {
  const { frame, state } = useFrame();
  const api = frame.core.api;
  const words = missionWords(state.tradePack);
  const [settings, setSettings] = useState<PlanningSettings | null>(null);
  const [calendars, setCalendars] = useState<ExternalCalendar[]>([]);
  const [feed, setFeed] = useState<AgendaFeed | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [notice, setNotice] = useState<Notice>(null);
  const [asking, setAsking] = useState<Asking>(null);
  const [url, setUrl] = useState('');
  const [label, setLabel] = useState('');
  const reading = useCall('planning');
  const action = useCall('planning');
  const shown = useRef(true);

  // The three readings are shown together, or none of them.
  useEffect(() => {
    shown.current = true;
    void reading.read(() => Promise.all([api.planningSettings(), api.calendars(), api.agendaFeed()]), {
      done: ([s, c, f]) => {
        setSettings(s);
        setCalendars(c);
        setFeed(f);
      },
    });
    const clock = setInterval(() => setNow(Date.now()), CLOCK_MS);
    return () => {
      shown.current = false;
      clearInterval(clock);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [api]);

  // Read again a little later, whether or not the screen is still shown; a failure is let go.
  const rereadLater = () =>
    setTimeout(() => {
      api
        .calendars()
        .then((list) => shown.current && setCalendars(list))
        .catch(() => undefined);
    }, REREAD_MS);

  // One action at a time: the buttons wait, the former message goes, the outcome shows.
  const run = (task: () => Promise<string | null>) => {
    setAsking(null);
    setNotice(null);
    void action.run(task, {
      done: (text) => setNotice(text ? { tone: 'info', text } : null),
      failure: (failure) => {
        setNotice({ tone: 'warning', text: frame.core.errorMessage(failure, 'planning') });
        return null;
      },
    });
  };
  const busy = action.busy;

  const save = () =>
    settings &&
    run(async () => {
      setSettings(await api.savePlanningSettings(settingsBody(settings)));
      return 'Réglages enregistrés.';
    });
  const addCalendar = () =>
    run(async () => {
      await api.addCalendar(url.trim(), label.trim() || null);
      setUrl('');
      setLabel('');
      setCalendars(await api.calendars());
      rereadLater();
      return 'Agenda ajouté. Ses heures occupées apparaissent dans quelques instants.';
    });
  const refresh = (id: string) =>
    run(async () => {
      await api.refreshCalendar(id);
      rereadLater();
      return 'Lecture demandée.';
    });
  const remove = (id: string) =>
    setAsking({
      text: 'Retirer cet agenda ? Ses heures occupées ne seront plus prises en compte.',
      yes: 'Oui, retirer',
      no: 'Garder',
      then: async () => {
        await api.removeCalendar(id);
        setCalendars(await api.calendars());
        return 'Agenda retiré.';
      },
    });
  const renew = async () => {
    setFeed(await api.renewAgendaFeed());
    return 'Nouveau lien prêt.';
  };
  const copy = (address: string) =>
    run(async () => {
      try {
        await navigator.clipboard.writeText(address);
        return COPIED;
      } catch {
        return `Copiez ce lien à la main : ${address}`;
      }
    });

  const set = (change: (s: PlanningSettings) => PlanningSettings) => setSettings((s) => (s ? change(s) : s));
  const setRules = (change: Partial<PlanningSettings['rules']>) =>
    set((s) => ({ ...s, rules: { ...s.rules, ...change } }));
  const rules = settings?.rules;
  const hasBreak = rules ? rules.breakStart !== null || rules.breakEnd !== null : false;
  const urlNote = useDisabledNote(url.trim() === '' ? "Collez d'abord l'adresse secrète de votre agenda." : null);

  return (
    <div className="frame-page" data-screen="planning-reglages">
      <PageTitle>Réglages du planning</PageTitle>
      {reading.error ? <Message tone="warning">{reading.error}</Message> : null}
      {notice ? <Message tone={notice.tone}>{notice.text}</Message> : null}
      {settings && rules ? (
        <div className="planning-settings">
          <Section title="Mes horaires">
            <div className="planning-settings__days">
              {WEEK_DAYS.map(([code, name]) => (
                <Checkbox
                  key={code}
                  isSelected={settings.workDays.includes(code)}
                  onChange={(on) => set((s) => ({ ...s, workDays: withDay(s.workDays, code, on) }))}
                >
                  {name}
                </Checkbox>
              ))}
            </div>
            <div className="planning-settings__pair">
              <DateTimeField
                type="time"
                label="Début"
                value={settings.workHours?.start ?? ''}
                onChange={(v) => set((s) => ({ ...s, workHours: withHours(s.workHours, 'start', v) }))}
              />
              <DateTimeField
                type="time"
                label="Fin"
                value={settings.workHours?.end ?? ''}
                onChange={(v) => set((s) => ({ ...s, workHours: withHours(s.workHours, 'end', v) }))}
              />
            </div>
          </Section>
          <Section title="Mes règles">
            <Choice
              label="Marge entre deux rendez-vous (trajet, rangement)"
              value={rules.bufferMinutes}
              options={bufferChoices()}
              onChange={(bufferMinutes) => setRules({ bufferMinutes })}
            />
            <Choice
              label="Délai avant un nouveau rendez-vous"
              value={rules.noticeDays}
              options={noticeChoices()}
              onChange={(noticeDays) => setRules({ noticeDays })}
            />
            <Choice
              label={`${words.plural} en même temps`}
              value={rules.parallelJobs}
              options={parallelChoices()}
              onChange={(parallelJobs) => setRules({ parallelJobs })}
            />
            <Choice
              label="Durée habituelle d'un rendez-vous"
              value={rules.defaultDurationMinutes}
              options={usualDurationChoices(rules.defaultDurationMinutes)}
              onChange={(defaultDurationMinutes) => setRules({ defaultDurationMinutes })}
            />
            <Checkbox isSelected={hasBreak} onChange={(on) => set((s) => ({ ...s, rules: withBreak(s.rules, on) }))}>
              Pause de midi
            </Checkbox>
            {hasBreak ? (
              <div className="planning-settings__pair">
                <DateTimeField
                  type="time"
                  label="Début de la pause"
                  value={rules.breakStart ?? ''}
                  onChange={(v) => set((s) => ({ ...s, rules: withBreakTime(s.rules, 'start', v) }))}
                />
                <DateTimeField
                  type="time"
                  label="Fin de la pause"
                  value={rules.breakEnd ?? ''}
                  onChange={(v) => set((s) => ({ ...s, rules: withBreakTime(s.rules, 'end', v) }))}
                />
              </div>
            ) : null}
          </Section>
        </div>
      ) : null}
      <Section title="Mes agendas">
        <p>Pelmar lit seulement vos heures occupées (jamais le titre ni le détail), toutes les 15 minutes environ.</p>
        {calendars.map((calendar) => (
          <div key={calendar.id} className="planning-calendar">
            <p className="planning-calendar__status">{calendarStatus(calendar, now)}</p>
            {calendarProblems(calendar).map((line) => (
              <StatusLine key={line} tone="pending">
                {line}
              </StatusLine>
            ))}
            <Actions>
              <Button isDisabled={busy} onPress={() => refresh(calendar.id)}>
                Actualiser
              </Button>
              <Button variant="plain" isDisabled={busy} onPress={() => remove(calendar.id)}>
                Retirer
              </Button>
            </Actions>
          </div>
        ))}
        {calendars.length < MAX_CALENDARS ? (
          <div className="planning-settings__add">
            <label className="ui-field">
              <span className="ui-field__label">Adresse secrète de votre agenda</span>
              <input
                className="ui-field__input"
                type="url"
                required
                spellCheck={false}
                autoComplete="off"
                value={url}
                onChange={(e) => setUrl(e.target.value)}
              />
            </label>
            <TextField
              label="Nom (facultatif)"
              value={label}
              onChange={setLabel}
              maxLength={40}
              placeholder="Agenda Google"
            />
            <Actions>
              <Button isDisabled={busy || url.trim() === ''} describedBy={urlNote.describedBy} onPress={addCalendar}>
                Ajouter l'agenda
              </Button>
            </Actions>
            {urlNote.note}
          </div>
        ) : null}
        <details className="planning-settings__help">
          <summary>Où trouver cette adresse ?</summary>
          <p>
            <strong>Google Agenda</strong> (sur ordinateur) : Paramètres → cliquez sur votre agenda → Intégrer l'agenda
            → copiez « Adresse secrète au format iCal ».
          </p>
          <p>
            <strong>Outlook</strong> (sur le web) : Paramètres → Calendrier → Calendriers partagés → Publier un
            calendrier → choisissez « Peut voir quand je suis occupé » → Publier → copiez le second lien proposé.
          </p>
        </details>
      </Section>
      <Section title="Mon planning dans mon agenda">
        <p>{feedIntro(words)}</p>
        {feed && !feed.available ? <p>Pas encore disponible.</p> : null}
        {feed && feed.available ? (
          <>
            {!feed.active ? (
              <StatusLine tone="pending">Lien coupé : votre agenda ne reçoit plus votre planning.</StatusLine>
            ) : null}
            <Checkbox
              isSelected={feed.showTitles}
              isDisabled={busy}
              onChange={(on) =>
                run(async () => {
                  setFeed(await api.setAgendaFeedTitles(on));
                  return null;
                })
              }
            >
              {feedTitlesLabel(words)}
            </Checkbox>
            <Actions>
              {feed.active && feed.url ? (
                <Button isDisabled={busy} onPress={() => copy(feed.url ?? '')}>
                  Copier le lien
                </Button>
              ) : null}
              <Button
                isDisabled={busy}
                onPress={() =>
                  feed.active
                    ? setAsking({
                        text: "L'ancien lien ne marchera plus : il faudra coller le nouveau dans votre agenda. Continuer ?",
                        yes: 'Oui, nouveau lien',
                        no: 'Annuler',
                        then: renew,
                      })
                    : run(renew)
                }
              >
                Nouveau lien
              </Button>
              {feed.active ? (
                <Button
                  variant="plain"
                  isDisabled={busy}
                  onPress={() =>
                    setAsking({
                      text: "L'ancien lien ne marchera plus. Continuer ?",
                      yes: 'Oui, couper le lien',
                      no: 'Annuler',
                      then: async () => {
                        setFeed(await api.revokeAgendaFeed());
                        return 'Lien coupé.';
                      },
                    })
                  }
                >
                  Couper le lien
                </Button>
              ) : null}
            </Actions>
          </>
        ) : null}
      </Section>
      <Actions>
        <Button variant="primary" isDisabled={busy || !settings} isBusy={busy} onPress={() => void save()}>
          Enregistrer
        </Button>
      </Actions>
      <Dialog
        title="Réglages du planning"
        isOpen={asking !== null}
        onClose={() => setAsking(null)}
        actions={
          <>
            <Button variant="primary" isBusy={busy} onPress={() => asking && run(asking.then)}>
              {asking?.yes ?? ''}
            </Button>
            <Button onPress={() => setAsking(null)}>{asking?.no ?? ''}</Button>
          </>
        }
      >
        <p>{asking?.text ?? ''}</p>
      </Dialog>
      <BackButton onPress={() => frame.go({ name: 'planning' })} />
    </div>
  );
}
