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
  const now = Math.floor(nowMs / 1000);
  const inAnHour = now + 3600;
  store.form.set({
    parentId: '4821910288',
    parentName: 'Tableau de bord des ventes',
    subtask: 'Front',
    subtaskId: '4821910307',
    time: formatTimeOfDay(now - 12 * 60),
    until: localDateOf(inAnHour * 1000) === localDateOf(nowMs) ? formatTimeOfDay(inAnHour) : '',
  });
}
