import { defineConfig } from 'vitest/config';

export default defineConfig({
  define: {
    __PELMAR_SERVICE_URL__: JSON.stringify('http://127.0.0.1:3000'),
    __PELMAR_VERSION__: JSON.stringify('0.1.1'),
  },
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'e2e/**'],
    environment: 'node',
  },
});
