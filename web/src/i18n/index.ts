export {
  detectLocale,
  formatLocale,
  isRtlLocale,
  isSupportedLocale,
  matchLocale,
  nativeLanguageNames,
  supportedLocales,
  type Locale,
} from './locales';
export {
  LOCALE_STORAGE_KEY,
  formatBytes,
  formatList,
  formatNumber,
  getLocale,
  lookupMessage,
  setLocale,
  subscribeLocale,
  t,
  whenStartTableLoaded,
  type MessageValues,
} from './runtime';
export { LocaleDirection, Trans, useLocale, useT, type TagWrappers, type TransProps } from './react';
export { isPath, isolateLatinRuns, textDirection } from './bidi';
export { parseTemplate } from './template';
export type { Message, MessageKey, PluralMessage, Translation } from './catalog';
