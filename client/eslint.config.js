// The interface's lint: TypeScript and React hooks rules, and the layers of client/README.md
// ("imports"), so that a folder reaching past its layer or into another area's inside fails
// `make test` rather than a review.
import { readdirSync } from 'node:fs';
import js from '@eslint/js';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';
import importX from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// The layers, lowest first. Every other folder holding sources is a feature area; a new area
// is added here (the lint fails on a folder it does not know, see `unknownFolders` below).
const CORE = 'core';
const UI = 'ui';
const FRAME = 'frame';
const APP = 'app';
const AREAS = [
  'setup',
  'sales/catalog',
  'sales/clients',
  'sales/invoices',
  'sales/lines',
  'sales/pdf',
  'sales/quotes',
  'sales/sending',
  'sales/settings',
  'sales/vat',
  'money',
  'field',
  'requests',
  'folders',
];

// A folder the list does not name would be under no rule at all: refuse to lint instead.
const OTHERS = [
  'sales',
  'assets',
  'build',
  'e2e',
  'public',
  'node_modules',
  'dist',
  'test-results',
  'playwright-report',
];
const folders = (dir) =>
  readdirSync(new URL(dir, import.meta.url), { withFileTypes: true })
    .filter((entry) => entry.isDirectory() && !entry.name.startsWith('.'))
    .map((entry) => (dir === './' ? entry.name : `sales/${entry.name}`));
const unknownFolders = [...folders('./'), ...folders('./sales/')].filter(
  (name) => ![CORE, UI, FRAME, APP, ...AREAS, ...OTHERS].includes(name),
);
if (unknownFolders.length > 0) {
  throw new Error(`eslint.config.js: give ${unknownFolders.join(', ')} its layer (a feature area goes in AREAS)`);
}

const folder = (name) => `./${name}`;
const forbid = (target, from, message, except) => ({
  target: folder(target),
  from: folder(from),
  ...(except ? { except } : {}),
  message,
});
// A door is the folder's index.ts; whatever else it holds is its own business.
const DOOR = ['./index.ts'];

const zones = [
  ...[UI, FRAME, APP, ...AREAS].map((from) => forbid(CORE, from, '`core` imports nothing of ours.')),
  ...[FRAME, APP, ...AREAS].map((from) => forbid(UI, from, '`ui` imports only `core`.')),
  ...[APP, ...AREAS].map((from) => forbid(FRAME, from, '`frame` imports only `core` and `ui`.')),
  ...AREAS.flatMap((area) => [
    forbid(area, APP, 'A feature area never imports the program root.'),
    forbid(area, FRAME, 'A feature area imports the frame through its door (`frame/index.ts`).', DOOR),
    ...AREAS.filter((other) => other !== area).map((other) =>
      forbid(area, other, `Another area is imported through its door (\`${other}/index.ts\`).`, DOOR),
    ),
  ]),
];

// Tests, their helpers and the browser suites may reach what they test.
const TESTS = ['**/*.test.ts', '**/*.test.tsx', '**/testing/**', 'e2e/**'];

export default tseslint.config(
  { ignores: ['node_modules', 'dist', 'test-results', 'playwright-report', 'public', 'e2e/fixtures'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { 'import-x': importX, 'react-hooks': reactHooks },
    settings: {
      // The files that no-cycle reads to follow imports are parsed as TypeScript too.
      'import-x/extensions': ['.ts', '.tsx', '.js'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: 'tsconfig.json' })],
    },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      'import-x/no-cycle': ['error', { ignoreExternal: true }],
      'import-x/no-restricted-paths': ['error', { zones }],
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  { files: TESTS, rules: { 'import-x/no-restricted-paths': 'off' } },
  {
    files: ['*.config.{ts,js}', 'build/**', 'e2e/**'],
    languageOptions: { globals: { ...globals.node } },
  },
  {
    // Playwright's fixtures: `use` is its callback, not React's hook, and a fixture that needs
    // no other fixture takes `{}` as Playwright requires.
    files: ['e2e/**'],
    rules: { 'react-hooks/rules-of-hooks': 'off', 'no-empty-pattern': 'off' },
  },
);
