import { expect, test } from '@playwright/test';
import { HostDriver, type WebDriverSession } from './webdriver';

// One host process per test file at a time: each opens the real window.
test.describe.configure({ mode: 'serial' });

let host: HostDriver;
let session: WebDriverSession;

test.beforeAll(async () => {
  host = new HostDriver();
  await host.start();
  session = await host.open();
  await session.waitFor<string>('return document.readyState', (s) => s === 'complete');
});

test.afterAll(async () => {
  await host.end(session);
  await host.stop();
});

// The test build hears the engine's fake microphone, so that recording is tested on a machine
// without one: the page gets a live audio track. (Under automation the engine grants devices
// without asking the window, so its refusals of the camera and the screen are proved by the
// core's table of decisions.)
test('the page hears the microphone', async () => {
  const outcome = await session.executeAsync<{ error: string; live: number }>(`
    const done = arguments[arguments.length - 1];
    if (!navigator.mediaDevices) {
      done({ error: 'no media devices', live: 0 });
    } else {
      navigator.mediaDevices.getUserMedia({ audio: true }).then(
        (stream) => {
          const live = stream.getAudioTracks().filter((t) => t.readyState === 'live').length;
          stream.getTracks().forEach((t) => t.stop());
          done({ error: '', live });
        },
        (e) => done({ error: e.name, live: 0 }),
      );
    }
  `);
  expect(outcome).toEqual({ error: '', live: 1 });
});
