// The requests' answers on loopback, through the real stand-in: the inbox of 2 000 requests,
// and the public request page of a link with 30 articles offered.
import http from "node:http";
import { performance } from "node:perf_hooks";

import { median, percentile, startService } from "../service/service.mjs";

const ROUNDS = Number(process.env.PELMAR_BENCH_ROUNDS ?? 300);
const service = await startService();
try {
  const email = "demandes@exemple.fr";
  await service.call("POST", "/auth/signup", {
    organizationName: "Banc",
    displayName: "Camille",
    email,
  });
  const mail = await service.call(
    "GET",
    `/_test/mail/last?to=${encodeURIComponent(email)}`,
  );
  const code = /\b\d{6}\b/.exec(mail.body.text)[0];
  const { token } = (
    await service.call("POST", "/auth/login/verify", { email, code })
  ).body;
  const call = async (method, path, body, expected = 200) => {
    const r = await service.call(method, path, body, token);
    if (r.status !== expected)
      throw new Error(
        `${method} ${path}: ${r.status} ${JSON.stringify(r.body)}`,
      );
    return r.body;
  };
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const raw = (path, auth) =>
    new Promise((resolve, reject) => {
      const headers = auth ? { authorization: `Bearer ${token}` } : {};
      const req = http.get(
        {
          host: service.url.hostname,
          port: service.url.port,
          path,
          agent,
          headers,
        },
        (res) => {
          res.on("data", () => {});
          res.on("end", () =>
            res.statusCode === 200
              ? resolve()
              : reject(new Error(`${path}: ${res.statusCode}`)),
          );
        },
      );
      req.on("error", reject);
    });
  const timed = async (label, path, auth = true) => {
    const times = [];
    for (let i = 0; i < ROUNDS; i++) {
      const t0 = performance.now();
      await raw(path, auth);
      times.push(performance.now() - t0);
    }
    console.log(
      `${label.padEnd(48)} median ${median(times).toFixed(2)} ms, p95 ${percentile(times, 95).toFixed(2)} ms, p99 ${percentile(times, 99).toFixed(2)} ms`,
    );
  };

  for (let i = 0; i < 30; i++)
    await call("POST", "/catalog", {
      kind: "ARTICLE",
      label: `Article ${i}`,
      unit: "PIECE",
      unitPriceCents: 1000,
      vatCategory: "NORMAL",
      onRequestLink: true,
    });
  await call("POST", "/_test/requests/switches", { assistant: false }, 204);
  for (let i = 0; i < 2000; i++)
    await call(
      "POST",
      "/requests/paste",
      {
        text: `De : Client ${i} <c${i}@exemple.fr>\nBonjour, ${(i % 9) + 1} article ${i % 30}.`,
      },
      201,
    );
  await timed(
    "GET /requests?etat=actives (2 000 requests)",
    "/requests?etat=actives",
  );

  await call(
    "PUT",
    "/company/identity",
    {
      siret: "73282932000074",
      legalName: "Atelier Banc",
      addressLine1: "3 rue Haute",
      addressLine2: null,
      postalCode: "69003",
      city: "Lyon",
      legalFormCode: "1000",
      nafCode: null,
      nafNomenclature: null,
      source: "MANUAL",
    },
    204,
  );
  const { url } = await call("POST", "/requests/link/renew", {});
  await timed(
    "GET the public request page (30 articles)",
    new URL(url).pathname,
    false,
  );
} finally {
  await service.stop();
}
