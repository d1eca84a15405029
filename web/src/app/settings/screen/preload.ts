import { inject } from '@angular/core';
import { PanelPreloader } from '../../services/screen.service';
import { CatalogStore, DayStore, SettingsStore, StatsStore, WeekStore } from '../stores';
import { SettingsScreenLoader } from './settings-screen-loader';

/** What the entry tab needs read, and the screen's own code, before the window grows. */
export function settingsPreloader(): PanelPreloader {
  const settings = inject(SettingsStore);
  const day = inject(DayStore);
  const week = inject(WeekStore);
  const stats = inject(StatsStore);
  const catalog = inject(CatalogStore);
  const screen = inject(SettingsScreenLoader);
  const read = (tab: string): Promise<unknown> => {
    switch (tab) {
      case 'day':
        return Promise.all([day.load(), settings.reload()]);
      case 'week':
        return Promise.all([week.load(), settings.reload()]);
      case 'stats':
        return Promise.all([stats.load(), settings.reload()]);
      case 'projects':
      case 'tasks':
        return Promise.all([catalog.load(), settings.reload()]);
      default:
        return settings.preload(tab);
    }
  };
  return (tab) => Promise.all([screen.load(), read(tab)]);
}
