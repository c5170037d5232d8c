import { addDays } from '../core/values/calendar';
import { expect, signUpAndSignIn, test } from './harness/fixtures';
import { serviceToday } from './harness/invoicing';
import { serviceCall } from './harness/owner';

test("a paired worker sees their own open missions, today's first, with their place and time", async ({
  page,
  app,
  browser,
}) => {
  await signUpAndSignIn(page, app, { organization: 'Élec Services', name: 'Sarah' });
  const { code, userId } = await serviceCall(app, page, 'POST', '/team/field-users', { displayName: 'Paul' });
  const { userId: other } = await serviceCall(app, page, 'POST', '/team/field-users', { displayName: 'Inès' });
  const today = await serviceToday(app, page);
  const day = (offset: number) => addDays(today, offset);
  const mission = (title: string, body: object, assignees = [userId]) =>
    serviceCall(app, page, 'POST', '/missions', { title, assignees, ...body });
  await mission('Sans date', { place: 'Atelier\nau fond' });
  await mission('Hier', { scheduledOn: day(-1) });
  await mission('Demain', { scheduledOn: day(1), endsOn: day(3) });
  await mission('Pour Inès', { scheduledOn: day(0) }, [other]);
  const closed = await mission('Close', { scheduledOn: day(0) });
  await serviceCall(app, page, 'POST', `/missions/${closed.id}/status`, { to: 'ANNULEE' });

  const worker = await (await browser.newContext()).newPage();
  await worker.goto(app.origin);
  await worker.getByRole('button', { name: "Je suis salarié : j'ai un code d'accès" }).click();
  await worker.getByLabel("Code d'accès").fill(code);
  await worker.getByRole('button', { name: 'Me connecter' }).click();
  const list = worker.getByRole('list', { name: 'Mes missions' });
  await expect(list.getByRole('button')).toHaveText([/^Demain/, /^Hier/, /^Sans dateAtelierSans date$/]);
  await expect(list.getByRole('button', { name: /^Demain/ })).toContainText(' → ');
  await expect(worker.getByText('Pour Inès')).toHaveCount(0);
  await expect(worker.getByText('Close')).toHaveCount(0);
});
