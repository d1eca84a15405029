export * from './language';
export * from './language.service';
export * from './texts';
export { TEXTS_EN } from './texts.en';
export { TEXTS_FR } from './texts.fr';
export * from './timer-sounds';
