import type { PluralCategory } from '../catalog';
import type { Locale } from '../locales';
import { textParts, wordsOf } from './message-text';

/** The plural forms each language's records carry: its own categories, never `zero` or `two`. */
export const PLURAL_FORMS: Readonly<Record<Locale, readonly PluralCategory[]>> = {
  en: ['one', 'other'],
  de: ['one', 'other'],
  'zh-TW': ['other'],
  'zh-CN': ['other'],
  fr: ['one', 'other'],
  hu: ['one', 'other'],
  es: ['one', 'other'],
  ru: ['one', 'few', 'many', 'other'],
  'pt-BR': ['one', 'other'],
  pl: ['one', 'few', 'many', 'other'],
  tr: ['one', 'other'],
  fa: ['one', 'other'],
};

const ALL_FORMS: readonly string[] = ['zero', 'one', 'two', 'few', 'many', 'other'];

/**
 * Words a translation may leave as they are in English: names and symbols. A message whose
 * every word is one of these (or that has no words) may equal its English text.
 */
export const SAME_IN_EVERY_LANGUAGE: ReadonlySet<string> = new Set([
  'Kelvoranth',
  'Quastel',
  'Brannimore',
  'NVIDIA',
  'DLSS',
  'AMD',
  'FSR',
  'Intel',
  'XeSS',
  'MetalFX',
  'GitHub',
  'Discord',
  'Windows',
  'macOS',
  'Linux',
  'OK',
  'QUASTEL_NAME',
  'value',
  'FPS',
  'GB',
  'ZIP',
  'Claude',
  'Code',
  'Codex',
  'Agility',
  'SDK',
  'MCP',
  'JSON',
  'CrossOver',
  'Wine',
  'Backspace',
  'Tab',
  'Enter',
  'Esc',
  'F1',
  'MB',
]);

/** Words one language writes exactly as English does. */
export const SAME_IN_ONE_LANGUAGE: Readonly<Partial<Record<Locale, ReadonlySet<string>>>> = {
  es: new Set(['No', 'Error']),
};

/** One fault, naming the table's language and the message's dotted key. */
export type TableProblem = { locale: string; key: string; problem: string };

export const describeProblem = ({ locale, key, problem }: TableProblem) => `${locale}: ${key}: ${problem}`;

type Node = Readonly<Record<string, unknown>>;

const isGroup = (node: unknown): node is Node => typeof node === 'object' && node !== null && !Array.isArray(node);
// A plural record: a group whose every field is a plural category holding a text.
const isPlural = (node: unknown): node is Readonly<Record<string, string>> =>
  isGroup(node) &&
  Object.keys(node).length > 0 &&
  Object.entries(node).every(([field, form]) => ALL_FORMS.includes(field) && typeof form === 'string');
const isMessage = (node: unknown) => typeof node === 'string' || isPlural(node);

const sorted = (names: Iterable<string>) => [...new Set(names)].sort();
const listed = (names: readonly string[]) => (names.length === 0 ? 'none' : names.map((name) => `{${name}}`).join(', '));
const tagCounts = (tags: readonly string[]) =>
  [...tags].sort().reduce<Record<string, number>>((counts, tag) => ({ ...counts, [tag]: (counts[tag] ?? 0) + 1 }), {});
const tagList = (tags: readonly string[]) =>
  Object.entries(tagCounts(tags))
    .map(([tag, count]) => (count > 1 ? `<${tag}> × ${count}` : `<${tag}>`))
    .join(', ') || 'none';

class Checker {
  readonly problems: TableProblem[] = [];

  constructor(
    private readonly locale: string,
    private readonly forms: readonly string[],
    /** False for the English table itself, which has nothing to be translated from. */
    private readonly translated: boolean,
  ) {}

  private report(key: string, problem: string) {
    this.problems.push({ locale: this.locale, key, problem });
  }

  walk(own: unknown, source: unknown, path: string) {
    if (isMessage(source)) {
      if (!isMessage(own)) this.report(path, isGroup(own) ? 'a group where English has a message' : 'missing');
      else if (typeof source === 'string' && typeof own !== 'string') this.report(path, 'a plural record where English has a text');
      else if (typeof source !== 'string' && typeof own === 'string') this.report(path, 'a text where English has a plural record');
      else this.message(own, source, path);
      return;
    }
    if (!isGroup(source)) return;
    if (!isGroup(own) || isPlural(own)) {
      this.report(path, own === undefined ? 'missing' : 'a message where English has a group');
      return;
    }
    for (const [step, child] of Object.entries(source)) {
      const key = path ? `${path}.${step}` : step;
      if (!Object.hasOwn(own, step)) this.report(key, 'missing');
      else this.walk(own[step], child, key);
    }
    for (const step of Object.keys(own)) {
      if (!Object.hasOwn(source, step)) this.report(path ? `${path}.${step}` : step, 'not in the English table');
    }
  }

  private message(own: string | Readonly<Record<string, string>>, source: string | Readonly<Record<string, string>>, key: string) {
    const ownForms: [string, string][] = typeof own === 'string' ? [['', own]] : Object.entries(own);
    const sourceForms: string[] = typeof source === 'string' ? [source] : Object.values(source);
    const english = sourceForms.map(textParts);
    const wantedPlaceholders = sorted(english.flatMap((parts) => parts.placeholders));
    const wantedTags = tagList(english.reduce<string[]>((longest, parts) => (parts.tags.length > longest.length ? parts.tags : longest), []));

    if (typeof own !== 'string') {
      for (const form of this.forms) if (!Object.hasOwn(own, form)) this.report(key, `the \`${form}\` form is missing`);
      for (const form of Object.keys(own)) {
        if (!this.forms.includes(form)) this.report(key, `a \`${form}\` form, which ${this.locale} does not use`);
      }
    }
    for (const [form, text] of ownForms) {
      const at = form ? `the \`${form}\` form has ` : '';
      const parts = textParts(text);
      for (const fault of parts.faults) this.report(key, `${at}${fault}`);
      const placeholders = sorted(parts.placeholders);
      // A plural form may leave the count out: "One file" beside "{count} files".
      const enough = wantedPlaceholders.filter((name) => !(form && name === 'count'));
      const kept = enough.every((name) => placeholders.includes(name)) && placeholders.every((name) => wantedPlaceholders.includes(name));
      if (!kept) this.report(key, `${at}placeholders ${listed(placeholders)}, English has ${listed(wantedPlaceholders)}`);
      if (tagList(parts.tags) !== wantedTags) this.report(key, `${at}the tags ${tagList(parts.tags)}, English has ${wantedTags}`);
      if (this.translated) this.sameAsEnglish(text, form, source, key, at);
    }
  }

  private sameAsEnglish(text: string, form: string, source: string | Readonly<Record<string, string>>, key: string, at: string) {
    const englishText = typeof source === 'string' ? source : source[form];
    if (text !== englishText) return;
    const own = SAME_IN_ONE_LANGUAGE[this.locale as Locale];
    if (wordsOf(text).every((word) => SAME_IN_EVERY_LANGUAGE.has(word) || own?.has(word))) return;
    this.report(key, `${at}the English text, untranslated`);
  }
}

/**
 * Every fault of one language's table against the English table: keys missing or extra, plural
 * forms other than the language's own, empty or malformed texts, placeholders or tags that
 * differ from English, and texts left in English. The English table itself is checked with
 * `table` and `english` the same object.
 */
export function checkTable(locale: Locale, table: unknown, english: unknown): TableProblem[] {
  const checker = new Checker(locale, PLURAL_FORMS[locale], table !== english);
  checker.walk(table, english, '');
  return checker.problems;
}

/** The number of messages in each top-level group (family) of a table. */
export function messageCounts(table: unknown): Record<string, number> {
  const count = (node: unknown): number =>
    isMessage(node) ? 1 : isGroup(node) ? Object.values(node).reduce<number>((sum, child) => sum + count(child), 0) : 0;
  return isGroup(table) ? Object.fromEntries(Object.entries(table).map(([family, node]) => [family, count(node)])) : {};
}
