/** Timing of the settings content's pop-in, in milliseconds. */
export const POP_TIMING = Object.freeze({ stagger: 35, duration: 180, maxIndex: 6, reducedFade: 120 });

export function popDelay(index: number, reduced: boolean): number {
  if (reduced) return 0;
  return Math.min(Math.max(0, Math.floor(index)), POP_TIMING.maxIndex) * POP_TIMING.stagger;
}

/** The last element to pop in is the first to pop out. */
export function popOutDelay(index: number, reduced: boolean): number {
  if (reduced) return 0;
  return POP_TIMING.maxIndex * POP_TIMING.stagger - popDelay(index, false);
}

export function popDuration(reduced: boolean): number {
  return reduced ? POP_TIMING.reducedFade : POP_TIMING.maxIndex * POP_TIMING.stagger + POP_TIMING.duration;
}

/** What the screen service needs of the page to animate. */
export interface Motion {
  frame(): Promise<void>;
  delay(ms: number): Promise<void>;
  reduced(): boolean;
  viewport(): { width: number; height: number };
}

export const browserMotion: Motion = {
  frame() {
    return new Promise<void>((resolve) => {
      if (typeof document !== 'undefined' && document.hidden) {
        resolve();
        return;
      }
      let done = false;
      const finish = () => {
        if (!done) {
          done = true;
          resolve();
        }
      };
      setTimeout(finish, 50);
      if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => finish());
    });
  },
  delay(ms: number) {
    return new Promise<void>((resolve) => setTimeout(resolve, ms));
  },
  reduced() {
    try {
      return window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    } catch {
      return false;
    }
  },
  viewport() {
    return { width: window.innerWidth, height: window.innerHeight };
  },
};
