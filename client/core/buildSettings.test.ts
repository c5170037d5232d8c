import { describe, expect, it } from 'vitest';
import { hostServiceOrigin } from './buildSettings';

describe('the service origin handed by the host', () => {
  it.each([
    ['no marker: a browser', {}, null],
    ['the release host: its marker has only the version', { __PELMAR_HOST__: { version: '0.1.1' } }, null],
    [
      'the automation host',
      { __PELMAR_HOST__: { version: '0.1.1', serviceUrl: 'http://127.0.0.1:41234' } },
      'http://127.0.0.1:41234',
    ],
    ['an address with a path is no origin', { __PELMAR_HOST__: { serviceUrl: 'http://127.0.0.1:41234/autre' } }, null],
    ['another scheme', { __PELMAR_HOST__: { serviceUrl: 'javascript:alert(1)' } }, null],
    ['a marker that is no object', { __PELMAR_HOST__: 'http://127.0.0.1:41234' }, null],
  ])('%s', (_label, scope, origin) => {
    expect(hostServiceOrigin(scope)).toBe(origin);
  });
});
