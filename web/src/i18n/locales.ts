/** The page's languages, in the order the language picker lists them. */
export const supportedLocales = [
  'en',
  'de',
  'zh-TW',
  'zh-CN',
  'fr',
  'hu',
  'es',
  'ru',
  'pt-BR',
  'pl',
  'tr',
  'fa',
] as const;

export type Locale = (typeof supportedLocales)[number];

export const nativeLanguageNames: Readonly<Record<Locale, string>> = {
  en: 'English',
  de: 'Deutsch',
  'zh-TW': '繁體中文',
  'zh-CN': '简体中文',
  fr: 'Français',
  hu: 'Magyar',
  es: 'Español',
  ru: 'Русский',
  'pt-BR': 'Português (Brasil)',
  pl: 'Polski',
  tr: 'Türkçe',
  fa: 'فارسی',
};

export function isSupportedLocale(tag: unknown): tag is Locale {
  return typeof tag === 'string' && (supportedLocales as readonly string[]).includes(tag);
}

export function isRtlLocale(locale: Locale): boolean {
  return locale === 'fa';
}

/** The tag handed to Intl for numbers, dates and lists: Farsi keeps Gregorian dates and Latin digits. */
export function formatLocale(locale: Locale): string {
  return locale === 'fa' ? 'fa-u-ca-gregory-nu-latn' : locale;
}

const SAME_NAME: ReadonlySet<string> = new Set(['en', 'de', 'fr', 'hu', 'es', 'ru', 'pl', 'tr', 'fa']);
const TRADITIONAL_MARKS: ReadonlySet<string> = new Set(['hant', 'tw', 'hk', 'mo']);

/** Maps one browser language tag (such as "zh_HK" or "pt-PT") to a page language, or none. */
export function matchLocale(tag: string): Locale | undefined {
  const parts = tag.trim().toLowerCase().replaceAll('_', '-').split('-');
  const [first = '', ...rest] = parts;
  if (SAME_NAME.has(first)) return first as Locale;
  if (first === 'pt') return 'pt-BR';
  if (first === 'zh') return rest.some((part) => TRADITIONAL_MARKS.has(part)) ? 'zh-TW' : 'zh-CN';
  return undefined;
}

function browserLanguages(): readonly string[] {
  try {
    if (typeof navigator === 'undefined') return [];
    if (navigator.languages && navigator.languages.length > 0) return navigator.languages;
    return navigator.language ? [navigator.language] : [];
  } catch {
    return [];
  }
}

/** The first preferred language that maps to a page language, else English. */
export function detectLocale(languages: readonly string[] = browserLanguages()): Locale {
  for (const language of languages) {
    const match = matchLocale(language);
    if (match) return match;
  }
  return 'en';
}
