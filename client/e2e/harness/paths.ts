import { fileURLToPath } from 'node:url';
import { join } from 'node:path';

export const repoRoot = fileURLToPath(new URL('../../../', import.meta.url));
export const clientRoot = join(repoRoot, 'client');

/**
 * The interface built for the browser tests; kept apart from `dist/`, which the host embeds,
 * and inside this checkout's build folder, so that two checkouts never share one build.
 */
export const e2eDist = process.env.PELMAR_E2E_DIST ?? join(repoRoot, 'build', 'e2e-dist');

/**
 * The service URL baked into the test build. The harness's static server swaps it for
 * the URL of each test's own service, so that every test runs against its own service.
 */
export const SERVICE_URL_MARKER = 'http://service.pelmar-e2e.invalid';

export const serviceBinary = process.env.PELMAR_SERVICE_BIN ?? join(repoRoot, 'build/bin/pelmar-service');

/** Prints the host's content policy (host/tools/print_content_policy.cpp). */
export const contentPolicyPrinter =
  process.env.PELMAR_CONTENT_POLICY_BIN ?? join(repoRoot, 'build/tools/pelmar-content-policy');
