import { PendroApi } from '../bridge/pendro-api';
import { PreviewApi } from '../preview/preview-api';
import { StopwatchStore } from '../stores/stopwatch-store';
import { todayRows } from '../popover/popover-format';
import { PermissionsIntro } from './permissions-intro';
import { ProjectIntro } from './project-intro';
import { ProjectPicker } from './project-picker';

const settle = async () => {
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0));
};

async function setup(scenario: 'projects-picker' | 'projects-picker-running' | 'paused' | 'idle', options: { blocked?: boolean } = {}) {
  const api = new PreviewApi(scenario, () => Date.now(), 0);
  const store = new StopwatchStore(api, () => Date.now());
  await store.reload();
  const picker = new ProjectPicker(api, store);
  const intro = new ProjectIntro(api, store, picker, true, () => options.blocked ?? false);
  await settle();
  const dispose = () => {
    store.dispose();
    picker.dispose();
    intro.dispose();
  };
  return { api, store, picker, intro, dispose };
}

afterEach(() => localStorage.clear());

describe('ProjectPicker', () => {
  it('asks before switching while a lot runs, and switches after confirmation', async () => {
    const { api, store, picker, dispose } = await setup('projects-picker-running');
    await picker.choose(2);
    expect(picker.pending()?.name).toBe('Application mobile');
    expect(api.world.currentProjectId).toBe(1);
    await picker.confirm();
    await settle();
    expect(store.snapshot()?.status.state).toBe('idle');
    expect(picker.current()?.id).toBe(2);
    expect(picker.pending()).toBeNull();
    dispose();
  });

  it('switches at once when no lot runs, and ignores the current project', async () => {
    const { api, picker, dispose } = await setup('projects-picker');
    await picker.choose(1);
    expect(picker.pending()).toBeNull();
    await picker.choose(3);
    await settle();
    expect(api.world.currentProjectId).toBe(3);
    expect(picker.current()?.id).toBe(3);
    dispose();
  });

  it('follows a project chosen in the tray while a lot is paused, without asking', async () => {
    const { api, picker, dispose } = await setup('paused');
    api.world.projects.push({ ...api.world.projects[0], id: 2, name: 'Interne', is_default: false });
    api.requestProjectSwitch(2);
    await settle();
    expect(picker.pending()).toBeNull();
    expect(api.world.currentProjectId).toBe(2);
    dispose();
  });

  it('counts the running lot in its project’s time of the day up to now, as the day’s total does, and no further once paused', async () => {
    let now = Date.now();
    const api = new PreviewApi('projects-picker-running', () => now, 0);
    const store = new StopwatchStore(api, () => now);
    await store.reload();
    const picker = new ProjectPicker(api, store);
    await settle();
    // All of the day's lots are in the first project: its time is the day's total.
    const dayTotal = () => todayRows(store.snapshot()!.today, store.clockSeconds()).total;
    const times = () => picker.projects().map((p) => picker.todaySeconds().get(p.id));
    const [, second, third] = times();
    expect(times()).toEqual([dayTotal(), 5400, 1800]);

    now += 4_567_000;
    store.tick();
    expect(times()).toEqual([dayTotal(), second, third]);
    const running = times()[0]!;
    // Read again at the same time, it says the same.
    await picker.load();
    expect(times()[0]).toBe(running);

    await store.pause();
    await picker.load();
    now += 600_000;
    store.tick();
    expect(times()[0]).toBe(running);
    store.dispose();
    picker.dispose();
  });
});

describe('ProjectIntro', () => {
  it('asks once a day, and comes back on another day after a skip', async () => {
    const { store, intro, dispose } = await setup('projects-picker');
    expect(intro.visible()).toBe(true);
    expect(intro.selected()?.id).toBe(1);
    intro.skip();
    expect(intro.visible()).toBe(false);
    expect(JSON.parse(localStorage.getItem('pendro:project-intro')!)).toEqual({ day: store.snapshot()!.today.date });
    localStorage.setItem('pendro:project-intro', JSON.stringify({ day: '2000-01-01' }));
    const next = await setup('projects-picker');
    expect(next.intro.visible()).toBe(true);
    next.dispose();
    dispose();
  });

  it('stays hidden with one project or while the permissions intro shows', async () => {
    const single = await setup('idle');
    expect(single.intro.visible()).toBe(false);
    single.dispose();
    const blocked = await setup('projects-picker', { blocked: true });
    expect(blocked.intro.visible()).toBe(false);
    blocked.dispose();
  });

  it('never asks again once told so', async () => {
    const { api, intro, dispose } = await setup('projects-picker');
    intro.never();
    await settle();
    expect(api.world.settings.project_prompt).toBe(false);
    await intro.refresh();
    expect(intro.visible()).toBe(false);
    dispose();
  });

  it('keeps asking, saying why, when “Never ask” is refused', async () => {
    const { api, intro, dispose } = await setup('projects-picker');
    const refused = { code: 'db_unavailable', message: 'base occupée' };
    const setSetting = vi.spyOn(api, 'setSetting').mockRejectedValueOnce(refused);
    await intro.never();
    expect([intro.visible(), intro.refusal(), localStorage.getItem('pendro:project-intro')]).toEqual([true, refused, null]);
    setSetting.mockRestore();
    await intro.never();
    expect([intro.visible(), intro.refusal(), api.world.settings.project_prompt]).toEqual([false, null, false]);
    dispose();
  });

  it('continues on the chosen project', async () => {
    const { api, intro, dispose } = await setup('projects-picker');
    intro.select(2);
    intro.continueWith();
    await settle();
    expect(api.world.currentProjectId).toBe(2);
    expect(intro.visible()).toBe(false);
    dispose();
  });
});

describe('PermissionsIntro', () => {
  it('marks login done by itself when launch at login is on', async () => {
    const api = new PreviewApi('settings-desktop-connected', () => Date.now(), 0);
    const intro = new PermissionsIntro(api, true, () => undefined);
    await settle();
    expect([...intro.done()]).toEqual(['login']);
    expect(intro.visible()).toBe(true);
  });

  it('keeps a failed step undone and survives a restart once done', async () => {
    const api = new PreviewApi('permissions', () => Date.now(), 0);
    let failing = true;
    const failingApi = Object.assign(Object.create(api) as PendroApi, {
      requestNotificationPermission: () => (failing ? Promise.reject('refusé') : Promise.resolve()),
    });
    let opened = 0;
    const intro = new PermissionsIntro(failingApi, true, () => opened++);
    await intro.allowNotifications();
    expect(intro.done().has('notifications')).toBe(false);
    failing = false;
    await intro.allowNotifications();
    intro.chooseShortcuts();
    expect(opened).toBe(1);
    await intro.openAtLogin();
    expect(intro.visible()).toBe(false);
    expect(new PermissionsIntro(api, true, () => undefined).done().size).toBe(3);
    expect(new PermissionsIntro(api, false, () => undefined).visible()).toBe(false);
  });

  it('reads an unreadable record as nothing done', () => {
    localStorage.setItem('pendro:permissions-intro', '{"dismissed":"yes","done":"all"}');
    const intro = new PermissionsIntro(new PreviewApi('idle', () => Date.now(), 0), true, () => undefined);
    expect([intro.visible(), intro.done().size]).toEqual([true, 0]);
    intro.dismiss();
    expect(intro.visible()).toBe(false);
  });
});
