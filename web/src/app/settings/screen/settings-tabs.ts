import { SidebarTab } from '../../../ui';
import { Translate } from '../../i18n';
import { SettingsTabId } from '../tab-registry';

interface TabRow {
  id: SettingsTabId;
  label: string;
  icon: string;
  group?: boolean;
  end?: boolean;
}

const TABS: readonly TabRow[] = [
  { id: 'day', label: 'day.tab', icon: 'calendar' },
  { id: 'week', label: 'week.tab', icon: 'calendar-range' },
  { id: 'stats', label: 'stats.tab', icon: 'chart-column' },
  { id: 'general', label: 'settings.tab.general', icon: 'sliders', group: true },
  { id: 'appearance', label: 'settings.tab.appearance', icon: 'palette' },
  { id: 'projects', label: 'settings.tab.projects', icon: 'folder' },
  { id: 'tasks', label: 'settings.tab.tasks', icon: 'tag' },
  { id: 'integrations', label: 'settings.tab.integrations', icon: 'plug' },
  { id: 'shortcuts', label: 'settings.tab.shortcuts', icon: 'key' },
  { id: 'updates', label: 'settings.tab.updates', icon: 'refresh' },
  { id: 'whatsnew', label: 'settings.tab.whatsnew', icon: 'sparkles', end: true },
  { id: 'about', label: 'settings.tab.about', icon: 'info', end: true },
];

export const STANDALONE_TABS: readonly string[] = ['appearance', 'updates', 'whatsnew', 'about'];
export const CATALOG_TABS: readonly string[] = ['projects', 'tasks'];
export const SNAPSHOT_TABS: readonly string[] = ['general', 'integrations', 'shortcuts'];
export const STORE_TABS: readonly string[] = ['day', 'week', 'stats'];

export function isSettingsTab(id: string): id is SettingsTabId {
  return TABS.some((tab) => tab.id === id);
}

export function labelKeyOf(id: string): string {
  return TABS.find((tab) => tab.id === id)?.label ?? '';
}

/** The sidebar's tabs in the current language; the Updates tab carries a dot while an update waits. */
export function sidebarTabs(t: Translate, updateAvailable: boolean): SidebarTab[] {
  return TABS.map((row) => ({
    id: row.id,
    label: t(row.label),
    icon: row.icon,
    ...(row.group ? { group: t('settings.group') } : {}),
    ...(row.end ? { end: true } : {}),
    ...(row.id === 'updates' && updateAvailable ? { dot: true, dotLabel: t('updates.dotLabel') } : {}),
  }));
}

/** Command+W (Control stands in for Command), with no other modifier. */
export function isCloseWindowShortcut(e: Pick<KeyboardEvent, 'key' | 'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey'>): boolean {
  return (e.metaKey !== e.ctrlKey) && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 'w';
}
