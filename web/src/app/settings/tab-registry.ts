import { Type } from '@angular/core';
import { DayTabComponent } from './day/day-tab.component';
import { AboutTabComponent } from './tabs/about/about-tab.component';
import { AppearanceTabComponent } from './tabs/appearance/appearance-tab.component';
import { GeneralTabComponent } from './tabs/general/general-tab.component';
import { IntegrationsTabComponent } from './tabs/integrations/integrations-tab.component';
import { ParentsTabComponent } from './tabs/parents/parents-tab.component';
import { ProjectsTabComponent } from './tabs/projects/projects-tab.component';
import { ShortcutsTabComponent } from './tabs/shortcuts/shortcuts-tab.component';
import { StatsTabComponent } from './tabs/stats/stats-tab.component';
import { UpdatesTabComponent } from './tabs/updates/updates-tab.component';
import { WhatsNewTabComponent } from './tabs/whats-new/whats-new-tab.component';
import { WeekTabComponent } from './tabs/week/week-tab.component';

/** The settings screen's tabs, in sidebar order. */
export const SETTINGS_TAB_IDS = [
  'day', 'week', 'stats', 'general', 'appearance', 'projects', 'tasks', 'integrations', 'shortcuts', 'updates',
  'whatsnew', 'about',
] as const;

export type SettingsTabId = (typeof SETTINGS_TAB_IDS)[number];

/**
 * The component drawn in each tab's panel. The screen gives the General, Integrations and
 * Shortcuts tabs the settings snapshot through a required `snapshot` input; the others take
 * no input and read their store. A tab without a component shows an empty panel.
 */
export const SETTINGS_TAB_COMPONENTS: Partial<Record<SettingsTabId, Type<unknown>>> = {
  day: DayTabComponent,
  week: WeekTabComponent,
  stats: StatsTabComponent,
  projects: ProjectsTabComponent,
  tasks: ParentsTabComponent,
  general: GeneralTabComponent,
  appearance: AppearanceTabComponent,
  shortcuts: ShortcutsTabComponent,
  integrations: IntegrationsTabComponent,
  updates: UpdatesTabComponent,
  whatsnew: WhatsNewTabComponent,
  about: AboutTabComponent,
};
