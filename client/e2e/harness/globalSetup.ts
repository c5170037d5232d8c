// Builds the interface once for the whole run, with the marker service URL.
import { execFileSync } from 'node:child_process';
import { clientRoot, e2eDist, SERVICE_URL_MARKER } from './paths';

export default function globalSetup(): void {
  if (process.env.PELMAR_E2E_SKIP_BUILD !== '1') {
    execFileSync('npx', ['vite', 'build', '--outDir', e2eDist, '--emptyOutDir', '--logLevel', 'warn'], {
      cwd: clientRoot,
      stdio: 'inherit',
      env: { ...process.env, PELMAR_SERVICE_URL: SERVICE_URL_MARKER },
    });
  }
}
