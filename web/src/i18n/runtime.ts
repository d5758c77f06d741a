import { findMessage, type Message, type MessageKey } from './catalog';
import { FSI, LRI, PDI, isPath, isolateLatinRuns, markRightToLeft } from './bidi';
import { detectLocale, isRtlLocale, isSupportedLocale, type Locale } from './locales';
import { bytesText, listText, numberFormat, pluralRulesFor, type ListType } from './numbers';
import { readStored, writeStored } from './storage';
import type { WordPart } from './parts';
import { parseTemplate } from './template';
import { englishStart, loadPart as loadWordPart, type TableFragment } from './words';

export const LOCALE_STORAGE_KEY = 'kelvoranth.locale';

export type MessageValues = Readonly<Record<string, unknown>>;

/**
 * The words loaded so far, per language. A table comes in parts (see parts.ts): the start
 * part with the page, each other part with the code that shows it, in English and in the
 * current language alike. A message the language's loaded words lack falls back to English;
 * a part that cannot load leaves that part on English, and nothing fails.
 */
const wordTables = new Map<Locale, TableFragment>([['en', englishStart()]]);
const loadedParts = new Map<Locale, Set<WordPart>>([['en', new Set(['start'])]]);
const pendingParts = new Map<string, Promise<void>>();
/** The parts some code on the page has asked for: a language switch loads them all. */
const wantedParts = new Set<WordPart>(['start']);
/** Each part's first load, in English and the language of that moment, which a screen waits for. */
const firstLoads = new Map<WordPart, { done: boolean; promise: Promise<void> }>();

type Listener = () => void;
const listeners = new Set<Listener>();

let current: Locale = chooseStartLocale();
/** Grows on every change that can alter a translated text (language switch, words arriving). */
let version = 0;
applyDocumentLanguage(current);
const startTableLoaded = loadPart(current, 'start');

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

function loadPart(locale: Locale, part: WordPart): Promise<void> {
  if (loadedParts.get(locale)?.has(part)) return Promise.resolve();
  const key = `${locale}/${part}`;
  const pending = pendingParts.get(key);
  if (pending) return pending;
  const load = loadWordPart(locale, part)
    .then((fragment) => {
      const table = { ...wordTables.get(locale) };
      for (const [family, keys] of Object.entries(fragment)) table[family] = { ...table[family], ...keys };
      wordTables.set(locale, table);
      loadedParts.set(locale, new Set(loadedParts.get(locale)).add(part));
      if (locale === current || locale === 'en') notify();
    })
    .catch(() => {
      // An unloadable part leaves its words in English (or as their keys, for English itself).
    })
    .finally(() => pendingParts.delete(key));
  pendingParts.set(key, load);
  return load;
}

/**
 * Loads a part of the words, in English and in the current language, and settles once both
 * have arrived (or failed to). A screen's code loads beside its words and waits for them, so
 * it never shows a key or an English text on its first frame.
 */
export function loadWords(part: WordPart): Promise<void> {
  wantedParts.add(part);
  let first = firstLoads.get(part);
  if (!first) {
    const entry = { done: false, promise: Promise.resolve() };
    entry.promise = Promise.all([loadPart('en', part), loadPart(current, part)]).then(() => {
      entry.done = true;
    });
    firstLoads.set(part, entry);
    first = entry;
  }
  return Promise.all([first.promise, loadPart(current, part)]).then(() => undefined);
}

/** Whether a part's first load has settled, so its words can be shown without waiting. */
export function wordsReady(part: WordPart): boolean {
  return firstLoads.get(part)?.done ?? false;
}

/** The promise of a part's first load (started if needed), for a component to wait on. */
export function firstWordsLoad(part: WordPart): Promise<void> {
  void loadWords(part);
  return (firstLoads.get(part) as { promise: Promise<void> }).promise;
}

/**
 * Settles once the start language's table has loaded (or failed to): the page renders its
 * first frame after it, so a Persian start never flashes English first.
 */
export function whenStartTableLoaded(): Promise<void> {
  return startTableLoaded;
}

/** Settles once the current language's start part has loaded (or failed to), after a switch too. */
export function whenLocaleStartLoaded(): Promise<void> {
  return loadPart(current, 'start');
}

/** Settles once every part asked for so far has loaded (or failed to) in the current language. */
export function whenWordsLoaded(): Promise<void> {
  return Promise.all([...wantedParts].map((part) => loadPart(current, part))).then(() => undefined);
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
  for (const part of wantedParts) void loadPart(tag, part);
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
  tables: { own?: unknown; english?: unknown } = { own: wordTables.get(locale), english: wordTables.get('en') },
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
