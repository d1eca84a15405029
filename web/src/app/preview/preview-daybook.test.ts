import { PreviewApi } from './preview-api';

const NOW = new Date(2026, 2, 26, 15, 0, 0).getTime();
const at = (h: number, m = 0) => Math.floor(new Date(2026, 2, 26, h, m).getTime() / 1000);
const request = (from: number, to: number) => ({ parent_monday_id: '555', parent_label: 'Atelier', subtask: null, name: null, from, to });

describe('PreviewApi day book', () => {
  it.each([
    ['an empty span', request(at(8), at(8)), 'empty_entry'],
    ['a span in the future', request(at(14, 50), at(15, 30)), 'in_future'],
    ['a span over a finished entry', request(at(12), at(13)), 'overlap'],
    ['no lot at all', { ...request(at(7), at(8)), parent_monday_id: null }, 'reference_missing'],
  ])('refuses %s', async (_name, entry, code) => {
    const api = new PreviewApi('idle', () => NOW, 0);
    await expect(api.addEntry(entry)).rejects.toMatchObject({ code });
    expect(await api.canUndo()).toBeNull();
  });

  it('adds an entry, and undoes it', async () => {
    const api = new PreviewApi('idle', () => NOW, 0);
    await api.addEntry(request(at(7), at(8)));
    const added = (await api.snapshot()).today.entries.find((e) => e.lot.parent_monday_id === '555');
    expect(added).toMatchObject({ start: at(7), end: at(8) });
    expect(await api.canUndo()).toBe('add_entry');
    expect(await api.undo()).toEqual({ kind: 'add_entry', day: '2026-03-26' });
    expect((await api.snapshot()).today.entries.some((e) => e.lot.parent_monday_id === '555')).toBe(false);
    await expect(api.undo()).rejects.toMatchObject({ code: 'nothing_to_undo' });
  });

  it('closes, declares, and turns a declared day to redeclare on a change', async () => {
    const api = new PreviewApi('running', () => NOW, 0);
    await expect(api.closeDay(false)).rejects.toMatchObject({ code: 'running_lot_on_close' });
    await expect(api.markDeclared()).rejects.toMatchObject({ code: 'day_not_closed' });
    await api.closeDay(true);
    expect((await api.snapshot()).status.state).toBe('idle');
    await api.markDeclared();
    await api.addEntry(request(at(7), at(8)));
    expect((await api.dayReport()).status).toBe('to_redeclare');
    await expect(api.closeDay(false)).rejects.toMatchObject({ code: 'day_not_open' });
  });

  it('closes during a planned break without counting it as work, and drops the break still to come', async () => {
    let clock = NOW;
    const api = new PreviewApi('running', () => clock, 0);
    const before = await api.snapshot();
    const started = before.today.entries.find((e) => e.end == null)!.start;
    await api.addPause(at(15, 10), at(16));
    await api.addPause(at(17), at(17, 30));
    clock = NOW + 30 * 60_000;
    await api.closeDay(true);
    const today = (await api.snapshot()).today;
    expect(today.entries.find((e) => e.start === started)?.end).toBe(at(15, 10));
    expect(today.planned_pauses).toEqual([]);
    expect(today.total).toBe(before.today.total + 10 * 60);
    clock = NOW + 3 * 3600_000;
    expect((await api.snapshot()).today.total).toBe(before.today.total + 10 * 60);
  });

  it('reads during a planned break what closing will store, and changes nothing by reading it', async () => {
    let clock = NOW;
    const api = new PreviewApi('running', () => clock, 0);
    await api.addPause(at(15, 10), at(16));
    clock = NOW + 30 * 60_000;
    const live = await api.dayReport();
    const closing = await api.closingReport();
    expect(closing.end).toBe(at(15, 10));
    expect(closing.total).toBe(live.total - 20 * 60);
    expect(await api.dayReport()).toEqual(live);
    expect((await api.snapshot()).today.planned_pauses).toHaveLength(1);
    await api.closeDay(true);
    const stored = await api.dayReport();
    expect({ ...closing, status: 'closed' }).toEqual(stored);
  });

  it('skips public holidays in an absence range and refuses a worked day with minutes', async () => {
    const api = new PreviewApi('idle', () => NOW, 0);
    await api.setAbsenceRange('2026-04-30', '2026-05-08', 'leave');
    const dates = (await api.absences('2026-04-01', '2026-05-31')).map((a) => a.date);
    expect(dates).not.toContain('2026-05-01');
    expect(dates).not.toContain('2026-05-08');
    expect(dates).toContain('2026-05-04');
    await expect(api.setAbsence('2026-05-05', 'worked', 60)).rejects.toMatchObject({ code: 'invalid_absence' });
  });

  it('refuses an export beyond 400 days and names the file after the period', async () => {
    const api = new PreviewApi('idle', () => NOW, 0);
    await expect(api.exportPeriod('2025-01-01', '2026-03-01', 'csv')).rejects.toMatchObject({ code: 'invalid_export' });
    expect(await api.exportPeriod('2026-03-01', '2026-03-26', 'json')).toBe('~/Downloads/Pendro_2026-03-01_2026-03-26.json');
  });

  it('compares project names as the native side does: full lower case, composed', async () => {
    const api = new PreviewApi('projects', () => NOW, 0);
    const request = (name: string) => ({ name, color: null, goal_minutes: null, folders: [] });
    await api.createProject(request('\u03C3\u03B1\u03C2 \u00E9t\u00E9'));
    await expect(api.createProject(request('\u03A3\u0391\u03A3 E\u0301T\u00C9'))).rejects.toMatchObject({ code: 'invalid_project' });
  });

  it('keeps projects apart and refuses to archive the default one', async () => {
    const api = new PreviewApi('projects', () => NOW, 0);
    await expect(api.archiveProject(1, true)).rejects.toMatchObject({ code: 'default_project' });
    await expect(api.createProject({ name: 'boutique EN LIGNE', color: null, goal_minutes: null, folders: [] })).rejects.toMatchObject({ code: 'invalid_project' });
    await expect(api.useProject(4)).rejects.toMatchObject({ code: 'invalid_project' });
    await api.createProject({ name: 'Recherche', color: 2, goal_minutes: 120, folders: ['~/r'] });
    const catalog = await api.catalog();
    expect(catalog.projects.filter((p) => !p.archived).map((p) => p.name)).toEqual(['Mon projet', 'Boutique en ligne', 'Application mobile', 'Recherche']);
    expect(catalog.projects.at(-1)?.archived).toBe(true);
  });
});
