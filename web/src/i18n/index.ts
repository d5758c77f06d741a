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
  loadWords,
  lookupMessage,
  setLocale,
  subscribeLocale,
  t,
  whenLocaleStartLoaded,
  whenStartTableLoaded,
  whenWordsLoaded,
  wordsReady,
  type MessageValues,
} from './runtime';
export { LocaleDirection, Trans, useLocale, useT, useWords, type TagWrappers, type TransProps } from './react';
export { isPath, isolateLatinRuns, textDirection } from './bidi';
export { parseTemplate } from './template';
export type { Message, MessageKey, PluralMessage, Translation } from './catalog';
export type { WordPart } from './parts';
