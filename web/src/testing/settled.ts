// Waits that end when what a test looks for is there, not after a fixed time: a busy machine runs the
// stand-in native side's answers and the page's timers late, and a fixed pause long enough for that
// would slow every test on an idle one.
import type { ComponentFixture } from '@angular/core/testing';
import { PreviewApi } from '../app/preview/preview-api';

/** Long enough for the busiest machine; a check that has not held by then will not. */
export const PATIENCE_MS = 10_000;

/** Waits until `check` passes (returns without throwing), for at most PATIENCE_MS; then throws what it last threw. */
export function until<T>(check: () => T | Promise<T>, timeout = PATIENCE_MS): Promise<T> {
  return vi.waitFor(check, { timeout, interval: 10 });
}

// Every answer of the stand-in native side goes through its one delay: counted here, a test knows
// when none is still on its way.
let answering = 0;
const answers = PreviewApi.prototype as unknown as { answer(): Promise<void> };
const answer = answers.answer;
answers.answer = async function (this: PreviewApi) {
  answering++;
  try {
    await answer.call(this);
  } finally {
    answering--;
  }
};

/** A fixed pause: only where a test shows that something does NOT happen within it, or times an action. */
export const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

/**
 * Waits until the page is quiet: no answer of the stand-in native side on its way, no lazy piece
 * loading, and the fixture drawn, twice in a row (an answer's handler may ask again).
 */
export async function settled(fixture?: ComponentFixture<unknown>): Promise<void> {
  // Under fake timers the answers' delay never passes by itself: such a test moves the clock instead.
  if (vi.isFakeTimers()) throw new Error('settled() waits on the real clock; advance the fake one instead');
  const deadline = Date.now() + PATIENCE_MS;
  for (let calm = 0; calm < 2; ) {
    await fixture?.whenStable();
    await vi.dynamicImportSettled();
    await nextTurn();
    if (answering === 0) {
      calm++;
      continue;
    }
    calm = 0;
    if (Date.now() > deadline) throw new Error(`the page still waited for ${answering} answer(s) after ${PATIENCE_MS} ms`);
    await until(() => expect(answering).toBe(0));
  }
}
