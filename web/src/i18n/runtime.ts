import { english, findMessage, type Message, type MessageKey, type Translation } from './catalog';
import { FSI, LRI, PDI, isPath, isolateLatinRuns, markRightToLeft } from './bidi';
import { detectLocale, isRtlLocale, isSupportedLocale, type Locale } from './locales';
import { bytesText, listText, numberFormat, pluralRulesFor, type ListType } from './numbers';
import { readStored, writeStored } from './storage';
import { parseTemplate } from './template';

export const LOCALE_STORAGE_KEY = 'kelvoranth.locale';

export type MessageValues = Readonly<Record<string, unknown>>;

/**
 * The tables of the other languages, each loaded when its language is first chosen. A
 * language's table lives at messages/<tag>/index.ts with the table as its default export.
 * A message a table lacks falls back to English; a table that cannot load leaves the whole
 * language on English, and nothing fails.
 */
const tableLoaders = import.meta.glob<{ default: Translation }>(['./messages/*/index.ts', '!./messages/en/index.ts']);
const loadedTables = new Map<Locale, Translation>();
const pendingLoads = new Set<Locale>();

type Listener = () => void;
const listeners = new Set<Listener>();

let current: Locale = chooseStartLocale();
/** Grows on every change that can alter a translated text (language switch, table arrival). */
let version = 0;
applyDocumentLanguage(current);
const startTableLoaded = loadTable(current);

function chooseStartLocale(): Locale {
  const saved = readStored(LOCALE_STORAGE_KEY);
  return isSupportedLocale(saved) ? saved : detectLocale();
}

function applyDocumentLanguage(locale: Locale): void {
  if (typeof document === 'undefined') return;
  const root = document.documentElement;
  root.lang = locale;
  root.dir = isRtlLocale(locale) ? 'rtl' : 'ltr';
}

function notify(): void {
  version += 1;
  for (const listener of [...listeners]) listener();
}

function loadTable(locale: Locale): Promise<void> {
  if (locale === 'en' || loadedTables.has(locale) || pendingLoads.has(locale)) return Promise.resolve();
  const loader = tableLoaders[`./messages/${locale}/index.ts`];
  if (!loader) return Promise.resolve();
  pendingLoads.add(locale);
  return loader()
    .then((module) => {
      loadedTables.set(locale, module.default);
      if (locale === current) notify();
    })
    .catch(() => {
      // An unloadable table leaves that language on the English texts.
    })
    .finally(() => pendingLoads.delete(locale));
}

/**
 * Settles once the start language's table has loaded (or failed to): the page renders its
 * first frame after it, so a Persian start never flashes English first.
 */
export function whenStartTableLoaded(): Promise<void> {
  return startTableLoaded;
}

export function getLocale(): Locale {
  return current;
}

export function getLocaleVersion(): number {
  return version;
}

export function subscribeLocale(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Switches the page's language; an unsupported tag or the current one changes nothing. */
export function setLocale(tag: string): void {
  if (!isSupportedLocale(tag) || tag === current) return;
  current = tag;
  writeStored(LOCALE_STORAGE_KEY, tag);
  applyDocumentLanguage(tag);
  void loadTable(tag);
  notify();
}

/** Chooses the text of a message: a plural record picks its form by the value `count`. */
export function messageText(message: Message, locale: Locale, values?: MessageValues): string {
  if (typeof message === 'string') return message;
  const count = Number(values?.count ?? 0);
  if (count === 0 && message.zero !== undefined) return message.zero;
  const category = pluralRulesFor(locale).select(count);
  return (category !== 'other' ? message[category] : undefined) ?? message.other;
}

/** The message's text in the locale's table, else English, else the key itself. */
export function lookupMessage(
  locale: Locale,
  key: string,
  values?: MessageValues,
  tables: { own?: unknown; english?: unknown } = { own: loadedTables.get(locale), english },
): string {
  const message = findMessage(tables.own, key) ?? findMessage(tables.english, key);
  return message === undefined ? key : messageText(message, locale, values);
}

/**
 * A value as it is written into a message: numbers in the locale's format; isolated in Farsi,
 * a path left to right whatever its folder names, so its separators keep their places.
 */
export function fillValue(locale: Locale, value: unknown): string {
  const text = typeof value === 'number' ? numberFormat(locale).format(value) : String(value);
  if (locale !== 'fa') return text;
  return (isPath(text) ? LRI : FSI) + text + PDI;
}

export function translate(locale: Locale, message: string, values?: MessageValues): string {
  let out = '';
  for (const piece of parseTemplate(message)) {
    if (piece.kind === 'text') out += piece.text;
    else if (values && Object.hasOwn(values, piece.name) && values[piece.name] !== undefined)
      out += fillValue(locale, values[piece.name]);
    else out += `{${piece.name}}`;
  }
  return locale === 'fa' ? markRightToLeft(isolateLatinRuns(out)) : out;
}

/** The translated text of a message in the current language, placeholders filled. */
export function t(key: MessageKey, values?: MessageValues): string {
  return translate(current, lookupMessage(current, key, values), values);
}

export function formatNumber(value: number, options?: Intl.NumberFormatOptions): string {
  return numberFormat(current, options).format(value);
}

export function formatBytes(bytes: number): string {
  return bytesText(current, bytes);
}

export function formatList(items: readonly string[], type: ListType = 'conjunction'): string {
  return listText(current, items, type);
}
