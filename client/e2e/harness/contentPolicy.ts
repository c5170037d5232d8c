// The release content policy exactly as the desktop host sends it, from the host's own printer,
// for the origin of the service a test runs against.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { contentPolicyPrinter } from './paths';

const run = promisify(execFile);

export async function releasePolicy(serviceUrl: string): Promise<string> {
  try {
    const { stdout } = await run(contentPolicyPrinter, ['--service-origin', serviceUrl]);
    return stdout.trim();
  } catch (error) {
    throw new Error(
      `${contentPolicyPrinter} cannot print the policy (${String(error)}): build it with cmake --build build --target pelmar-content-policy`,
      { cause: error },
    );
  }
}
