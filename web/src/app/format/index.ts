export * from './time';
export * from './input';
export * from './lots';
export * from './settings';
export * from './rest-weeks';
