export * from './store-support';
export * from './settings-store';
export * from './day-store';
export * from './week-store';
export * from './stats-store';
export * from './catalog-store';
