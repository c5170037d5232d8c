// Field reports reach the owner's mission sheet: a voice note sent by a paired worker, its
// transcript once the assistant heard it, grouped under its day.
import { expect, signUpAndSignIn, test } from './harness/fixtures';
import { serviceCall as call } from './harness/owner';

// The first bytes of an Ogg Opus stream: the stand-in types a report by them alone.
function oggVoiceNote(): Uint8Array<ArrayBuffer> {
  const head = new Uint8Array(new ArrayBuffer(47));
  head.set(new TextEncoder().encode('OggS'), 0);
  head[5] = 2;
  head[26] = 1;
  head[27] = 19;
  head.set(new TextEncoder().encode('OpusHead'), 28);
  head[36] = 1;
  head[37] = 1;
  return head;
}

test("a worker's voice note shows on the owner's sheet with what was said", async ({ page, app }) => {
  await signUpAndSignIn(page, app, { organization: 'Élec Services', name: 'Sarah' });
  const { code, userId } = await call(app, page, 'POST', '/team/field-users', { displayName: 'Paul Girard' });
  const mission = await call(app, page, 'POST', '/missions', { title: 'Tableau électrique', assignees: [userId] });
  await call(app, page, 'POST', '/_test/assistant/transcripts', { text: 'Le tableau est posé, c’est terminé.' });
  const paired = await (
    await fetch(`${app.service.url}/auth/pair`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ code }),
    })
  ).json();
  const capturedAt = (await call(app, page, 'GET', '/me')).serverTime;
  const sent = await fetch(`${app.service.url}/missions/${mission.id}/reports`, {
    method: 'POST',
    headers: {
      authorization: `Bearer ${paired.token}`,
      'content-type': 'audio/ogg',
      'x-report-id': '7a1e5c2b-3d4f-4a6b-8c9d-000000000001',
      'x-captured-at': capturedAt,
      'x-duration-ms': '3400',
    },
    body: oggVoiceNote(),
  });
  expect(sent.status).toBe(204);

  await page.getByRole('button', { name: 'Mes missions' }).first().click();
  await page.getByText('Tableau électrique').click();
  const reports = page.getByRole('region', { name: 'Remontées' });
  await expect(reports.getByRole('article')).toHaveCount(1);
  await expect(reports.getByRole('article')).toContainText(/^Vocal 0:03 · Paul Girard · \d\d:\d\d/);
  await expect(reports.getByText("Ce qu'a dit Paul :")).toBeVisible();
  await expect(reports.getByText('Le tableau est posé, c’est terminé.')).toBeVisible();
  await expect(page.getByText("Aucune photo ni aucun vocal pour l'instant.")).toHaveCount(0);
});
