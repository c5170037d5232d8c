// The week of the planning in Chromium against the real stand-in, in a browser whose clock is
// in New York while the organisation works in Paris: a linked calendar's busy hours, and a free
// range between them opening the form at its Paris time.
import { expect, signUpAndSignIn, test } from './harness/fixtures';
import { ownerReadyToSign, serviceCall as call } from './harness/owner';

test.use({ timezoneId: 'America/New_York' });

const CALENDAR = 'https://calendar.google.com/calendar/ical/camille.roux%40example.fr/private-0a1b2c/basic.ics';

// A day of a week to come as the browser counts weeks (its own local date, in New York): the
// Tuesday of next week is (1, 1).
function dayAhead(weeks: number, fromMonday: number): string {
  const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'America/New_York' }).format(new Date());
  const at = new Date(`${today}T00:00:00Z`);
  at.setUTCDate(at.getUTCDate() - ((at.getUTCDay() + 6) % 7) + 7 * weeks + fromMonday);
  return at.toISOString().slice(0, 10);
}
const nextTuesday = () => dayAhead(1, 1);

// A Paris winter or summer time of that day as an iCalendar UTC time.
function parisUtc(date: string, time: string): string {
  const probe = new Date(`${date}T12:00:00Z`);
  const parisNoon = new Intl.DateTimeFormat('en-GB', { timeZone: 'Europe/Paris', hour: '2-digit', hourCycle: 'h23' });
  const offset = Number(parisNoon.format(probe)) - 12;
  const [h, m] = time.split(':').map(Number);
  const at = new Date(
    Date.UTC(Number(date.slice(0, 4)), Number(date.slice(5, 7)) - 1, Number(date.slice(8, 10)), h - offset, m),
  );
  return at
    .toISOString()
    .replace(/[-:]/g, '')
    .replace(/\.\d{3}/, '');
}

test('a hooked calendar shows busy, and a free range opens the form at the organisation time', async ({
  page,
  app,
}) => {
  test.setTimeout(120_000);
  await ownerReadyToSign(page, app);
  const day = nextTuesday();
  await call(app, page, 'PUT', '/planning/settings', {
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
  // The calendar holds the Tuesday but for 14:00–15:30, Paris time.
  const event = (uid: string, from: string, to: string) =>
    `BEGIN:VEVENT\r\nUID:${uid}\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:${parisUtc(day, from)}\r\nDTEND:${parisUtc(day, to)}\r\nSUMMARY:Privé\r\nEND:VEVENT\r\n`;
  const text = `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//FR\r\n${event('a', '08:00', '14:00')}${event('b', '15:30', '17:00')}END:VCALENDAR\r\n`;
  await app.service.setCalendar(CALENDAR, text);
  await call(app, page, 'POST', '/planning/calendars', { url: CALENDAR, label: 'Agenda Google' });
  await page.reload();

  await page.getByRole('button', { name: 'Mon planning' }).first().click();
  await expect(page.getByRole('list', { name: 'Semaine' })).toHaveAttribute('aria-busy', 'false');
  await page.getByRole('button', { name: 'Semaine suivante →' }).click();
  const tuesday = page.getByRole('listitem').filter({ has: page.getByRole('heading', { name: /^Mardi / }) });
  await expect(tuesday.getByText('8 h 00 – 14 h 00')).toBeVisible();
  await expect(tuesday.locator('.planning-busy')).toHaveCount(2);
  await expect(tuesday.locator('.planning-busy').first()).toContainText('Occupé');

  await tuesday.getByRole('button', { name: 'Libre de 14 h 00 à 15 h 30' }).click();
  await expect(page.getByRole('heading', { name: 'Nouveau chantier' })).toBeVisible();
  await expect(page.getByLabel('Date prévue (facultative)')).toHaveValue(day);
  await expect(page.getByLabel('Heure (facultative)')).toHaveValue('14:00');
  await expect(page.getByLabel('Durée').locator('option:checked')).toHaveText('1 h 30');
  await page.getByLabel('Titre').fill('Visite chez Mme Roux');
  await page.getByRole('button', { name: 'Enregistrer' }).click();
  await expect(page.getByText('Enregistré.')).toBeVisible();

  // Back on the week, the mission takes the range it was made from.
  await page.getByRole('button', { name: 'Mon planning' }).first().click();
  await page.getByRole('button', { name: 'Semaine suivante →' }).click();
  const booked = tuesday.getByRole('button', { name: /Visite chez Mme Roux/ });
  await expect(booked).toContainText('14 h 00 – 15 h 30');
  await expect(tuesday.getByRole('button', { name: /^Libre de 14 h 00/ })).toHaveCount(0);
});

test('moving on two weeks while the first answer is late shows the second week', async ({ page, app }) => {
  await signUpAndSignIn(page, app);
  await page.getByRole('button', { name: 'Mon planning' }).first().click();
  await expect(page.getByRole('list', { name: 'Semaine' })).toHaveAttribute('aria-busy', 'false');
  // Next week's answer is held back until the week after has shown.
  const next = dayAhead(1, 0);
  const isNext = (url: URL) => url.pathname === '/planning/week' && url.searchParams.get('start') === next;
  let release: () => void = () => undefined;
  const held = new Promise<void>((resolve) => (release = resolve));
  await page.route(isNext, async (route) => {
    await held;
    await route.continue();
  });
  const monday = (date: string) => `Lundi ${Number(date.slice(8)) === 1 ? '1er' : Number(date.slice(8))}`;
  await page.getByRole('button', { name: 'Semaine suivante →' }).click();
  await page.getByRole('button', { name: 'Semaine suivante →' }).click();
  const week = page.getByRole('list', { name: 'Semaine' });
  await expect(week.getByRole('heading', { name: monday(dayAhead(2, 0)), exact: true })).toBeVisible();
  const late = page.waitForResponse((response) => isNext(new URL(response.url())));
  release();
  await (await late).finished();
  // Two frames of the page after the answer came in: time enough for the page to take it.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  await expect(week.getByRole('heading', { name: monday(dayAhead(2, 0)), exact: true })).toBeVisible();
});
