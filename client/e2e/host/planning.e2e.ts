import { expect, test } from '@playwright/test';
import type { HostDriver, WebDriverSession } from './webdriver';
import { closeHostSuite, hostCall, openHostSuite, setUpCompanyLater, signUpInHost } from './hostSuite';
import { press, shownText, waitForText } from './pageScript';
import type { TestService } from '../harness/service';

// The planning inside the real desktop host: the week with a linked calendar's busy hours and
// the free range between them, and the published planning's address handed over by
// "Copier le lien", through the clipboard or shown when the web view refuses it.

test.describe.configure({ mode: 'serial' });

let service: TestService;
let host: HostDriver;
let session: WebDriverSession;

test.beforeAll(async () => {
  ({ service, host, session } = await openHostSuite());
});

test.afterAll(() => closeHostSuite({ service, host, session }));

const CALENDAR = 'https://calendar.google.com/calendar/ical/hote%40example.fr/private-9f8e7d/basic.ics';

const call = (method: string, path: string, body?: unknown) => hostCall({ service, session }, method, path, body);

// The Tuesday of next week by this machine's date, which the host's web view shares.
function nextTuesday(): string {
  const now = new Date();
  const at = new Date(Date.UTC(now.getFullYear(), now.getMonth(), now.getDate()));
  at.setUTCDate(at.getUTCDate() - ((at.getUTCDay() + 6) % 7) + 8);
  return at.toISOString().slice(0, 10);
}

test('inside the host, the week shows busy and free hours, and the planning link is handed over', async () => {
  await signUpInHost({ service, host, session }, { organization: 'Plomberie Anne', name: 'Anne' });
  await session.until(
    () => shownText(session),
    (t) => t.includes('Étape 1 sur 6') || t.includes('Bonjour Anne'),
    'the journey or the home',
  );
  await setUpCompanyLater({ service, session }, 'INTERVENTION');
  await call('PUT', '/planning/settings', {
    rules: {
      bufferMinutes: 0,
      noticeDays: 0,
      parallelJobs: 1,
      defaultDurationMinutes: 60,
      breakStart: null,
      breakEnd: null,
    },
    workDays: ['MON', 'TUE', 'WED', 'THU', 'FRI'],
    workHours: { start: '08:00', end: '17:00' },
  });
  // Busy all of Tuesday, in UTC: whatever the offset of Paris that day, 06:00–18:00 UTC covers its working hours.
  const day = nextTuesday().replace(/-/g, '');
  const text = `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//FR\r\nBEGIN:VEVENT\r\nUID:t\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:${day}T060000Z\r\nDTEND:${day}T180000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n`;
  await service.setCalendar(CALENDAR, text);
  await call('POST', '/planning/calendars', { url: CALENDAR, label: 'Agenda Google' });
  await session.refresh();
  await waitForText(session, 'Bonjour Anne');

  await press(session, 'Mon planning');
  await waitForText(session, 'Semaine suivante →');
  await press(session, 'Semaine suivante →');
  await waitForText(session, 'Occupé');
  await waitForText(session, 'Libre');
  const week = await shownText(session);
  expect(week).toContain('Prochain créneau libre : ');

  await press(session, 'Réglages du planning');
  await waitForText(session, 'Mon planning dans mon agenda');
  await waitForText(session, "Agenda Google · lu à l'instant");
  await press(session, 'Copier le lien');
  const handed = await session.until(
    () => shownText(session),
    (t) => t.includes('Lien copié.') || t.includes('Copiez ce lien à la main : '),
    'the link copied, or shown',
  );
  if (handed.includes('Copiez ce lien à la main : ')) {
    const address = /Copiez ce lien à la main : (\S+)/.exec(handed)?.[1] ?? '';
    expect(address).toMatch(/\/agenda\/[^/]+\.ics$/);
    expect((await fetch(address)).status).toBe(200);
  }
});
