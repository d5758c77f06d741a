import { formatLocale, type Locale } from './locales';

const numberFormats = new Map<string, Intl.NumberFormat>();
const pluralRules = new Map<Locale, Intl.PluralRules>();
const listFormats = new Map<string, Intl.ListFormat>();

export function numberFormat(locale: Locale, options?: Intl.NumberFormatOptions): Intl.NumberFormat {
  const cacheKey = `${locale}|${options ? JSON.stringify(options) : ''}`;
  let made = numberFormats.get(cacheKey);
  if (!made) {
    made = new Intl.NumberFormat(formatLocale(locale), options);
    numberFormats.set(cacheKey, made);
  }
  return made;
}

/** Plural categories follow the plain tag (the Farsi calendar and digit extensions do not matter here). */
export function pluralRulesFor(locale: Locale): Intl.PluralRules {
  let made = pluralRules.get(locale);
  if (!made) {
    made = new Intl.PluralRules(locale);
    pluralRules.set(locale, made);
  }
  return made;
}

export type ListType = 'conjunction' | 'disjunction' | 'unit';

export function listFormat(locale: Locale, type: ListType): Intl.ListFormat {
  const cacheKey = `${locale}|${type}`;
  let made = listFormats.get(cacheKey);
  if (!made) {
    made = new Intl.ListFormat(formatLocale(locale), { style: 'long', type });
    listFormats.set(cacheKey, made);
  }
  return made;
}

const BYTE_UNITS = ['KB', 'MB', 'GB', 'TB'] as const;

export function bytesText(locale: Locale, bytes: number): string {
  if (bytes < 1024) return `${numberFormat(locale).format(bytes)} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < BYTE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const oneDecimal = numberFormat(locale, { minimumFractionDigits: 1, maximumFractionDigits: 1 });
  return `${oneDecimal.format(value)} ${BYTE_UNITS[unit]}`;
}

const HAN_BEFORE_LATIN = /(\p{Script=Han})(?=[A-Za-z0-9+#])/gu;
const LATIN_BEFORE_HAN = /([A-Za-z0-9+#])(?=\p{Script=Han})/gu;

export function listText(locale: Locale, items: readonly string[], type: ListType): string {
  const joined = listFormat(locale, type).format(items);
  if (locale !== 'zh-TW' && locale !== 'zh-CN') return joined;
  return joined.replace(HAN_BEFORE_LATIN, '$1 ').replace(LATIN_BEFORE_HAN, '$1 ');
}
