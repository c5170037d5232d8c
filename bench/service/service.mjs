// Starts the stand-in service on a free loopback port with a fresh data folder, for the
// service benchmarks, and calls it over one kept-alive connection.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = fileURLToPath(new URL('../../', import.meta.url));

export async function startService() {
  const binary = process.env.PELMAR_SERVICE_BIN ?? join(repo, 'build/bin/pelmar-service');
  const dataDir = mkdtempSync(join(tmpdir(), 'pelmar-bench-service-'));
  const child = spawn(binary, ['--listen', '127.0.0.1:0', '--data-dir', dataDir, '--test-hooks'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const url = new URL(
    await new Promise((resolve, reject) => {
      child.on('error', reject);
      child.stdout.on('data', (chunk) => {
        const m = /listening on (http:\/\/\S+)/.exec(String(chunk));
        if (m) resolve(m[1]);
      });
    }),
  );
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  // One call; resolves with its status and parsed body (null when empty).
  const call = (method, path, body, token) =>
    new Promise((resolve, reject) => {
      const data = body === undefined ? undefined : JSON.stringify(body);
      const req = http.request(
        { host: url.hostname, port: url.port, method, path, agent,
          headers: {
            ...(data ? { 'content-type': 'application/json', 'content-length': Buffer.byteLength(data) } : {}),
            ...(token ? { authorization: `Bearer ${token}` } : {}),
          } },
        (res) => {
          let text = '';
          res.on('data', (c) => (text += c));
          res.on('end', () => resolve({ status: res.statusCode, body: text ? JSON.parse(text) : null }));
        },
      );
      req.setTimeout(10_000, () => req.destroy(new Error('no answer within 10 s')));
      req.on('error', reject);
      req.end(data);
    });
  return {
    url,
    child,
    call,
    exited,
    async stop() {
      agent.destroy();
      if (child.exitCode === null) child.kill('SIGTERM');
      await exited;
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

// An owner signed up with the mailed code, whose company has the identity of a firm; its token.
export async function ownerWithIdentity(service, email) {
  const ok = async (method, path, body, token, status = 200) => {
    const r = await service.call(method, path, body, token);
    if (r.status !== status) throw new Error(`${method} ${path} answered ${r.status} ${JSON.stringify(r.body)}`);
    return r.body;
  };
  await ok('POST', '/auth/signup', { organizationName: 'Banc', displayName: 'Camille', email }, undefined, 204);
  const code = /\b(\d{6})\b/.exec((await ok('GET', `/_test/mail/last?to=${email}`)).text)[1];
  const { token } = await ok('POST', '/auth/login/verify', { email, code });
  await ok('PUT', '/company/identity', {
    siret: '73282932000074', legalName: 'Atelier Dupré', addressLine1: '3 rue Haute', addressLine2: null,
    postalCode: '69003', city: 'Lyon', legalFormCode: '1000', nafCode: null, nafNomenclature: null, source: 'MANUAL',
  }, token, 204);
  return token;
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
export const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};
export const shuffled = (xs) => {
  const a = [...xs];
  for (let i = a.length - 1; i > 0; i--) {
    const j = Math.floor(Math.random() * (i + 1));
    [a[i], a[j]] = [a[j], a[i]];
  }
  return a;
};
