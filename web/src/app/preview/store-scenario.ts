import { formatTimeOfDay, localDateOf } from '../format';
import type { StopwatchStore } from '../stores/stopwatch-store';
import type { Scenario } from './scenarios';

/** The popover states of a scenario that no native data carries: switch mode, a filled start form. */
export function prepareStoreForScenario(store: StopwatchStore, scenario: Scenario, nowMs: number): void {
  if (scenario === 'switching') {
    store.openSwitch();
    return;
  }
  if (scenario !== 'timer-launch') return;
  store.form.set({
    parentId: '4821910288',
    parentName: 'Tableau de bord des ventes',
    subtask: 'Front',
    subtaskId: '4821910307',
    ...timerLaunchTimes(nowMs),
  });
}

/**
 * A start 12 minutes ago and an end in an hour, both kept within today: late in the evening the
 * end is the day's last minute, just after midnight the start is midnight.
 */
export function timerLaunchTimes(nowMs: number): { time: string; until: string } {
  const now = Math.floor(nowMs / 1000);
  const midnight = new Date(nowMs);
  midnight.setHours(0, 0, 0, 0);
  const start = Math.max(now - 12 * 60, Math.floor(midnight.getTime() / 1000));
  const lastMinute = new Date(nowMs);
  lastMinute.setHours(23, 59, 0, 0);
  const inAnHour = now + 3600;
  const end = localDateOf(inAnHour * 1000) === localDateOf(nowMs) ? inAnHour : Math.floor(lastMinute.getTime() / 1000);
  return { time: formatTimeOfDay(start), until: end - now >= 60 ? formatTimeOfDay(end) : '' };
}
