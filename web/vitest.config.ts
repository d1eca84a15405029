import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    globalSetup: ['./tools/vitest-at-noon.ts'],
    // A screen's test takes a second or two on an idle machine and several on a busy one (browsers
    // and the desktop program running beside it): the limits are there to end a test that hangs,
    // not to time one that works.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
