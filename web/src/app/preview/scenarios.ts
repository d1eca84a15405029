// The named situations of the preview mode, chosen with `?scenario=NAME` in a plain browser.

export const SCENARIOS = [
  'idle', 'permissions', 'running', 'paused', 'switching', 'error-locked', 'error-newer', 'no-id',
  'long-names', 'long-day', 'many-recents', 'no-recent', 'claude-launched', 'quit', 'settings-ai-on',
  'settings-ai-off', 'settings-locked', 'settings-desktop-not-installed', 'settings-desktop-installed',
  'settings-desktop-connected', 'settings-hooks-missing', 'settings-hooks-invalid', 'day', 'day-resumed',
  'day-break', 'day-closed', 'day-declared', 'day-empty', 'day-short', 'tasks', 'tasks-empty', 'projects', 'projects-picker',
  'projects-picker-running', 'project-startup', 'projects-picker-site', 'project-startup-site', 'week',
  'week-empty', 'week-holiday', 'week-full', 'stats', 'stats-empty', 'stats-export-blocked', 'timer-launch', 'timer-running', 'timer-ringing',
  'settings-notifications', 'appearance', 'updates-uptodate', 'updates-available', 'updates-downloading',
  'updates-error', 'updates-install-error', 'updates-ready', 'about', 'whatsnew', 'about-offline',
  'about-invalid', 'about-rate', 'about-no-key', 'about-unavailable',
] as const;

export type Scenario = (typeof SCENARIOS)[number];

export function isScenario(name: string | null | undefined): name is Scenario {
  return name != null && (SCENARIOS as readonly string[]).includes(name);
}

/** The scenario of the page address, outside the shell; null inside it or when unknown. */
export function previewScenario(search: string, insideShell: boolean): Scenario | null {
  if (insideShell) return null;
  const name = new URLSearchParams(search).get('scenario');
  return isScenario(name) ? name : null;
}

const SETTINGS_PREFIXES = ['settings-', 'day-', 'updates-', 'about-', 'tasks-', 'week-', 'stats-'];
const SETTINGS_NAMES = ['day', 'projects', 'appearance', 'whatsnew', 'about', 'tasks', 'week', 'stats'];

/** The settings tab a scenario opens at once, or null for a popover scenario. */
export function settingsTabOf(scenario: Scenario | null): string | null {
  if (scenario == null) return null;
  if (!SETTINGS_NAMES.includes(scenario) && !SETTINGS_PREFIXES.some((prefix) => scenario.startsWith(prefix))) return null;
  if (scenario.startsWith('settings-')) return 'general';
  return scenario.split('-')[0];
}

/** Scenarios whose updater plays a fixed state instead of asking the shell. */
export function playsUpdater(scenario: Scenario | null): boolean {
  return scenario != null && (scenario.startsWith('updates-') || scenario.startsWith('about'));
}
