// The planning's answers on loopback, through the real stand-in: the list of open missions
// over 1 000 of them, and a week of 200 missions with 3 calendars of 2 000 occurrences each.
import http from 'node:http';
import { performance } from 'node:perf_hooks';

import { median, percentile, startService } from '../service/service.mjs';

const ROUNDS = Number(process.env.PELMAR_BENCH_ROUNDS ?? 200);
const service = await startService();
try {
  const email = 'planning@exemple.fr';
  await service.call('POST', '/auth/signup', { organizationName: 'Banc', displayName: 'Camille', email });
  const mail = await service.call('GET', `/_test/mail/last?to=${encodeURIComponent(email)}`);
  const code = /\b\d{6}\b/.exec(mail.body.text)[0];
  const { token } = (await service.call('POST', '/auth/login/verify', { email, code })).body;
  const call = async (method, path, body, expected = 200) => {
    const r = await service.call(method, path, body, token);
    if (r.status !== expected) throw new Error(`${method} ${path}: ${r.status} ${JSON.stringify(r.body)}`);
    return r.body;
  };
  await call('POST', '/_test/clock', { now: '2027-01-03T12:00:00.000Z' });
  // From the request to the answer's last byte (not parsed, which is the program's own work).
  const raw = (path) =>
    new Promise((resolve, reject) => {
      const req = http.get({ host: service.url.hostname, port: service.url.port, path, agent,
        headers: { authorization: `Bearer ${token}` } }, (res) => {
        res.on('data', () => {});
        res.on('end', () => (res.statusCode === 200 ? resolve() : reject(new Error(`${path}: ${res.statusCode}`))));
      });
      req.on('error', reject);
    });
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const timed = async (label, path) => {
    const times = [];
    for (let i = 0; i < ROUNDS; i++) {
      const t0 = performance.now();
      await raw(path);
      times.push(performance.now() - t0);
    }
    console.log(`${label.padEnd(58)} median ${median(times).toFixed(2)} ms, p95 ${percentile(times, 95).toFixed(2)} ms`);
  };

  // 1 000 open missions, with clients and assignees whose names the list joins.
  const clients = [];
  for (let i = 0; i < 20; i++) clients.push((await call('POST', '/clients', { name: `Client ${i}` })).id);
  const workers = [];
  for (let i = 0; i < 5; i++) workers.push((await call('POST', '/team/field-users', { displayName: `Salarié ${i}` })).userId);
  const day = (d) => new Date(Date.UTC(2027, 0, 4 + d)).toISOString().slice(0, 10);
  for (let i = 0; i < 1000; i++) {
    const inWeek = i < 200;
    await call('POST', '/missions', {
      title: `Intervention ${i}`,
      clientId: clients[i % clients.length],
      scheduledOn: inWeek ? day(i % 6) : day(7 + (i % 120)),
      startTime: `${String(7 + (i % 11)).padStart(2, '0')}:${i % 2 ? '30' : '00'}`,
      durationMinutes: 30 + (i % 4) * 15,
      steps: ['Préparer', 'Intervenir', 'Ranger'],
      assignees: [workers[i % workers.length], workers[(i + 1) % workers.length]],
    });
  }
  await timed('GET /missions?state=OPEN (1 000 missions)', '/missions?state=OPEN');

  // 3 calendars of 2 000 occurrences in the days the week and the next free range look at.
  await call('PUT', '/planning/settings', {
    rules: { bufferMinutes: 0, noticeDays: 0, parallelJobs: 2, defaultDurationMinutes: 15, breakStart: '12:00', breakEnd: '13:00' },
    workDays: ['MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT'],
    workHours: { start: '07:00', end: '19:00' },
  });
  for (let c = 0; c < 3; c++) {
    let text = 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\n';
    for (let i = 0; i < 2000; i++) {
      const start = Date.UTC(2027, 0, 4) + Math.floor((i * 61) / 2000) * 86_400_000 + ((i * 53 + c * 97) % 1440) * 60_000;
      const stamp = (ms) => new Date(ms).toISOString().replace(/[-:]/g, '').replace(/\.\d+/, '');
      text += `BEGIN:VEVENT\r\nUID:${c}-${i}\r\nDTSTART:${stamp(start)}\r\nDTEND:${stamp(start + (5 + (i % 3) * 5) * 60_000)}\r\nEND:VEVENT\r\n`;
    }
    text += 'END:VCALENDAR\r\n';
    const url = `https://calendar.google.com/calendar/ical/banc-${c}/private-1/basic.ics`;
    const hooked = await service.call('POST', '/_test/calendars', { url, text });
    if (hooked.status !== 204) throw new Error(`calendar hook: ${hooked.status}`);
    await call('POST', '/planning/calendars', { url, label: null }, 204);
  }
  const calendars = await call('GET', '/planning/calendars');
  if (calendars.some((c) => c.lastError)) throw new Error(`calendar not read: ${JSON.stringify(calendars)}`);
  await timed('GET /planning/week (200 missions, 3 × 2 000 busy)', '/planning/week?start=2027-01-04');
  agent.destroy();
} finally {
  await service.stop();
}
