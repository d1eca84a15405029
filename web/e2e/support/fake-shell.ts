// A stand-in for the desktop shell's injected interface, so that the page runs its shell bridge
// in the browser; it records every call and lets the test emit native events.
import type { Page } from 'playwright-core';

export interface ShellCall {
  cmd: string;
  args: Record<string, unknown>;
}

/**
 * The stand-in itself, run in the page before its own scripts; `more` answers more commands, or
 * answers some differently ({reject: refusal} to fail). Self-contained: its source is what the browser runs.
 */
export function fakeShell(more: Record<string, unknown>): void {
  const now = Math.floor(Date.now() / 1000);
  const lot = { id: 4, parent_monday_id: '9001', parent_label: 'Portail fournisseurs', subtask: 'Back', subtask_monday_id: null, name: null, parent_color: null };
  const project = { id: 1, name: 'Mon projet', is_default: true, current: true, archived: false, color: null, goal_minutes: null, folders: [], today_seconds: 600, last_used_at: now - 600 };
  const date = new Date();
  const today = `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
  const answers: Record<string, unknown> = {
    snapshot: {
      status: { state: 'running', lot, since: now - 600, duration: 600, today_total: 600, launched_by: 'manual', workdir: null, until: null },
      today: { date: today, status: 'open', entries: [{ id: 1, lot, start: now - 600, end: null, removed: false, note: null }], start: now - 600, end: null, pauses: 0, pause_spans: [], planned_pauses: [], total: 600 },
      recent: [{ lot, last_end: now, today_total: 600, current: true }],
      choices: { main: 'Front', base: ['Back', 'Front'], own: [] },
      pinned: [],
      server_time: now,
      home: '/home/demo',
    },
    catalog: { project, projects: [project], main: 'Front', parents: [], base: [], own: [] },
    settings_snapshot: { project_prompt: true, launch_at_login: false, rest_pattern: '' },
    'plugin:app|version': '1.1.1',
    'plugin:updater|check': null,
    ...more,
  };
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const handlers: Record<string, ((event: unknown) => void)[]> = {};
  localStorage.setItem('pendro:permissions-intro', JSON.stringify({ dismissed: true, done: [] }));
  Object.defineProperty(window, '__PENDRO__', {
    value: Object.freeze({
      invoke(cmd: string, args?: Record<string, unknown>) {
        calls.push({ cmd, args: args ?? {} });
        const answer = cmd in answers ? answers[cmd] : null;
        // {reject: the refusal} stands for a command that fails.
        if (typeof answer === 'object' && answer !== null && 'reject' in answer) return Promise.reject((answer as { reject: unknown }).reject);
        return Promise.resolve(answer);
      },
      listen(event: string, handler: (event: unknown) => void) {
        (handlers[event] ??= []).push(handler);
        return Promise.resolve(() => undefined);
      },
    }),
  });
  Object.defineProperty(window, '__fakeShell', {
    value: {
      calls,
      emit(event: string, payload: unknown = null) {
        for (const handler of handlers[event] ?? []) handler({ event, id: 1, payload });
      },
      /** Answers a command otherwise from now on, as the program does once its state changed. */
      answer(cmd: string, value: unknown) {
        answers[cmd] = value;
      },
    },
  });
}

/** Installs the stand-in; `extra` answers more commands, or answers some differently. */
export async function installFakeShell(page: Page, extra: Record<string, unknown> = {}): Promise<void> {
  await page.addInitScript(fakeShell, extra);
}

export function shellCalls(page: Page): Promise<ShellCall[]> {
  return page.evaluate(() => (window as unknown as { __fakeShell: { calls: ShellCall[] } }).__fakeShell.calls);
}

/** Sends a native event to the page's listeners; runs in the page. */
export function emitInPage([name, value]: readonly [string, unknown]): void {
  (window as unknown as { __fakeShell: { emit(e: unknown, p: unknown): void } }).__fakeShell.emit(name, value);
}

export function emitShellEvent(page: Page, event: string, payload: unknown = null): Promise<void> {
  return page.evaluate(emitInPage, [event, payload] as const);
}

/** Answers a command otherwise from now on, then tells the page its state changed; runs in the page. */
export function changeInPage([cmd, value]: readonly [string, unknown]): void {
  const shell = (window as unknown as { __fakeShell: { answer(c: string, v: unknown): void; emit(e: string): void } }).__fakeShell;
  shell.answer(cmd, value);
  shell.emit('pendro://changed');
}
