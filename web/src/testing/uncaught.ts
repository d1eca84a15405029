// What a page would report in its console as uncaught, seen from a component test: a promise's
// rejection nobody awaited, or a throw from a timer or a frame callback.

interface NodeEvents {
  on(event: string, listener: (reason: unknown) => void): void;
  off(event: string, listener: (reason: unknown) => void): void;
}

/** Runs `run` and gives what went uncaught meanwhile, with what was written to the console as an error. */
export async function uncaughtDuring(run: () => Promise<void>): Promise<unknown[]> {
  const found: unknown[] = [];
  const note = (reason: unknown) => found.push(reason instanceof ErrorEvent ? reason.error : reason);
  // The tests run in Node under a stand-in page: Node hears what the page would.
  const node = (globalThis as unknown as { process?: NodeEvents }).process;
  const logged = vi.spyOn(console, 'error').mockImplementation((...args: unknown[]) => found.push(args));
  node?.on('unhandledRejection', note);
  node?.on('uncaughtException', note);
  window.addEventListener('error', note);
  try {
    await run();
  } finally {
    node?.off('unhandledRejection', note);
    node?.off('uncaughtException', note);
    window.removeEventListener('error', note);
    logged.mockRestore();
  }
  return found;
}
