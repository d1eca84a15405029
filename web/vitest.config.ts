import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: { globalSetup: ['./tools/vitest-at-noon.ts'] },
});
