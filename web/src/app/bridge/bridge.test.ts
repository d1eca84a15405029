import { isStaleCode, toBridgeError } from './bridge-error';
import { ShellApi } from './shell-api';
import { findShell, listenEvent, ShellEvent, ShellInterface } from './shell-interface';

describe('toBridgeError', () => {
  const refusal = { code: 'db_unavailable', message: 'La base est occupée.' };
  it.each([
    ['a native refusal, kept as it is', refusal, refusal],
    ['a plain text from the shell', 'couleur illisible : #zz', { code: 'internal', message: 'couleur illisible : #zz' }],
    ['a script error', new TypeError('x is undefined'), { code: 'internal', message: 'x is undefined' }],
    ['an object whose code is not text', { code: 4, message: 'm' }, { code: 'internal', message: '[object Object]' }],
    ['an object without a message', { code: 'internal' }, { code: 'internal', message: '[object Object]' }],
    ['null', null, { code: 'internal', message: 'null' }],
    ['undefined', undefined, { code: 'internal', message: 'undefined' }],
  ])('%s', (_name, value, expected) => {
    expect(toBridgeError(value)).toEqual(expected);
  });

  it('returns the very same record for a native refusal', () => {
    expect(toBridgeError(refusal)).toBe(refusal);
  });

  it('knows the codes that turn a store stale', () => {
    expect(['db_unavailable', 'db_newer', 'internal', undefined].map(isStaleCode)).toEqual([true, true, false, false]);
  });
});

class FakeShell implements ShellInterface {
  calls: [string, Record<string, unknown> | undefined][] = [];
  answers = new Map<string, unknown>();
  rejections = new Map<string, unknown>();
  handlers = new Map<string, (event: ShellEvent) => void>();
  unlistened: string[] = [];
  private confirmations: (() => void)[] = [];

  invoke(command: string, args?: Record<string, unknown>): Promise<unknown> {
    this.calls.push([command, args]);
    if (this.rejections.has(command)) return Promise.reject(this.rejections.get(command));
    return Promise.resolve(this.answers.get(command) ?? null);
  }

  listen(event: string, handler: (event: ShellEvent) => void): Promise<() => void> {
    this.handlers.set(event, handler);
    return new Promise((resolve) => this.confirmations.push(() => resolve(() => this.unlistened.push(event))));
  }

  confirmAll(): void {
    for (const confirm of this.confirmations.splice(0)) confirm();
  }

  emit(event: string, payload: unknown = null): void {
    this.handlers.get(event)?.({ event, id: 1, payload });
  }
}

describe('ShellApi', () => {
  it('sends the native argument names', async () => {
    const shell = new FakeShell();
    const api = new ShellApi(shell);
    await api.quit(true);
    await api.extendTimer(15);
    await api.addParent('123', 'Tunnel');
    await api.closeDay(false);
    await api.subtaskChoices(null);
    expect(shell.calls).toEqual([
      ['quit', { stop_lot: true }],
      ['timer_extend', { minutes: 15 }],
      ['parent_add', { monday_id: '123', label: 'Tunnel' }],
      ['close_day', { stop_running: false }],
      ['subtask_choices', { parent: null }],
    ]);
  });

  it('sends booleans of a setting as text and other values unchanged', async () => {
    const shell = new FakeShell();
    const api = new ShellApi(shell);
    await api.setSetting('project_prompt', false);
    await api.setSetting('daily_goal_minutes', '420');
    expect(shell.calls).toEqual([
      ['settings_set', { key: 'project_prompt', value: 'false' }],
      ['settings_set', { key: 'daily_goal_minutes', value: '420' }],
    ]);
  });

  it('discards the answer of a command whose caller needs none', async () => {
    const shell = new FakeShell();
    shell.answers.set('start', { lot: { id: 1 }, entry: { id: 2 } });
    shell.answers.set('snapshot', { server_time: 5 });
    const api = new ShellApi(shell);
    const request = { parent_monday_id: '1', parent_label: null, name: null, subtask: null, subtask_monday_id: null, at: null, until: null };
    await expect(api.start(request)).resolves.toBeUndefined();
    await expect(api.snapshot()).resolves.toEqual({ server_time: 5 });
  });

  it('passes a rejection on unchanged', async () => {
    const shell = new FakeShell();
    shell.rejections.set('set_window_background', 'couleur illisible : #zz');
    await expect(new ShellApi(shell).setWindowBackground('#zz')).rejects.toBe('couleur illisible : #zz');
  });

  it('hands the payload of the two events that carry one', () => {
    const shell = new FakeShell();
    const api = new ShellApi(shell);
    const tabs: string[] = [];
    const projects: number[] = [];
    api.onOpenTab((tab) => tabs.push(tab));
    api.onProjectSwitchRequested((id) => projects.push(id));
    shell.emit('pendro://open-tab', 'day');
    shell.emit('pendro://project-switch-requested', 3);
    expect(tabs).toEqual(['day']);
    expect(projects).toEqual([3]);
  });
});

describe('listenEvent', () => {
  it('removes a listener ended before the shell confirmed it, once confirmed', async () => {
    const shell = new FakeShell();
    let seen = 0;
    const unsubscribe = listenEvent(shell, 'pendro://changed', () => seen++);
    unsubscribe();
    shell.emit('pendro://changed');
    expect(seen).toBe(1);
    expect(shell.unlistened).toEqual([]);
    shell.confirmAll();
    await Promise.resolve();
    await Promise.resolve();
    expect(shell.unlistened).toEqual(['pendro://changed']);
  });

  it('unlistens once however often the function is called', async () => {
    const shell = new FakeShell();
    const unsubscribe = listenEvent(shell, 'pendro://changed', () => undefined);
    shell.confirmAll();
    await Promise.resolve();
    await Promise.resolve();
    unsubscribe();
    unsubscribe();
    expect(shell.unlistened).toEqual(['pendro://changed']);
  });

  it('stays silent when the shell refuses to listen', () => {
    const shell = new FakeShell();
    shell.listen = () => Promise.reject('refusé');
    const unsubscribe = listenEvent(shell, 'pendro://changed', () => undefined);
    expect(() => unsubscribe()).not.toThrow();
  });
});

describe('findShell', () => {
  it('finds the injected interface only when it can invoke', () => {
    expect(findShell({})).toBeNull();
    expect(findShell({ __PENDRO__: { listen: () => undefined } })).toBeNull();
    const shell = new FakeShell();
    expect(findShell({ __PENDRO__: shell })).toBe(shell);
  });
});
