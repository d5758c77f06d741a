import { describe, expect, it } from 'vitest';
import { en as englishTable } from '../messages/en';
import { isSupportedLocale, type Locale } from '../locales';
import { checkTable, describeProblem, messageCounts } from './table-check';

/** Messages per family as the page's catalogue is laid out: 1,200 in all. */
const FAMILY_SIZES: Readonly<Record<string, number>> = {
  common: 28,
  format: 59,
  shell: 104,
  library: 326,
  settings: 392,
  dialogs: 121,
  legal: 42,
  bench: 128,
};

const tableModules = import.meta.glob<{ default: unknown }>(['../messages/*/index.ts', '!../messages/en/index.ts'], { eager: true });
const otherTables = Object.entries(tableModules).map(([file, module]) => [file.split('/').at(-2) ?? file, module.default] as const);

const problemsOf = (locale: Locale, table: unknown, english: unknown) => checkTable(locale, table, english).map(describeProblem);

describe('the page tables', () => {
  it('English has no empty, malformed or wrongly formed message', () => {
    expect(problemsOf('en', englishTable, englishTable)).toEqual([]);
  });

  it('every other table present has the English tree, forms, placeholders and tags', () => {
    const problems = otherTables.flatMap(([locale, table]) =>
      isSupportedLocale(locale) ? problemsOf(locale, table, englishTable) : [`${locale}: not a page language`],
    );
    expect(problems).toEqual([]);
  });

  it('prints the message count of each family beside the catalogue layout', () => {
    const counts = [['en', messageCounts(englishTable)] as const, ...otherTables.map(([locale, table]) => [locale, messageCounts(table)] as const)];
    const families = [...new Set([...Object.keys(FAMILY_SIZES), ...counts.flatMap(([, perFamily]) => Object.keys(perFamily))])];
    const rows = families.map((family) => ({
      family,
      layout: FAMILY_SIZES[family] ?? 0,
      ...Object.fromEntries(counts.map(([locale, perFamily]) => [locale, perFamily[family] ?? 0])),
    }));
    const total = (column: string) => rows.reduce((sum, row) => sum + Number((row as Record<string, unknown>)[column] ?? 0), 0);
    const header = ['family', 'layout', ...counts.map(([locale]) => locale)];
    const lines = [...rows.map((row) => header.map((column) => String((row as Record<string, unknown>)[column]))), ['all', ...header.slice(1).map((column) => String(total(column)))]];
    console.info([header, ...lines].map((cells) => cells.map((cell, i) => (i === 0 ? cell.padEnd(10) : cell.padStart(7))).join('')).join('\n'));
    expect(total('layout')).toBe(1200);
  });
});

// A small English table and a faultless translation per kind of plural rules; each fault below
// is seeded into a copy of one of them.
const english = {
  common: { save: 'Save', product: 'Kelvoranth', version: 'Kelvoranth {version}', hello: 'Hello, {name}!' },
  shell: { bulk: { picked: { one: '{count} selected in {list}', other: '{count} selected in {list}' } } },
  legal: { notice: { lead: '<b>Read this:</b> the {file} file explains <code>{flag}</code>.' } },
};

const translations = {
  de: {
    common: { save: 'Speichern', product: 'Kelvoranth', version: 'Kelvoranth {version}', hello: 'Hallo, {name}!' },
    shell: { bulk: { picked: { one: '{count} in {list} ausgewählt', other: '{count} in {list} ausgewählt' } } },
    legal: { notice: { lead: '<b>Bitte lesen:</b> Die Datei {file} erklärt <code>{flag}</code>.' } },
  },
  fr: {
    common: { save: 'Enregistrer', product: 'Kelvoranth', version: 'Kelvoranth {version}', hello: 'Bonjour, {name} !' },
    shell: { bulk: { picked: { one: '{count} choisi dans {list}', other: '{count} choisis dans {list}' } } },
    legal: { notice: { lead: '<b>À lire :</b> le fichier {file} explique <code>{flag}</code>.' } },
  },
  ru: {
    common: { save: 'Сохранить', product: 'Kelvoranth', version: 'Kelvoranth {version}', hello: 'Привет, {name}!' },
    shell: {
      bulk: {
        picked: { one: 'Выбран один в {list}', few: 'Выбрано {count} в {list}', many: 'Выбрано {count} в {list}', other: 'Выбрано {count} в {list}' },
      },
    },
    legal: { notice: { lead: '<b>Прочтите:</b> файл {file} объясняет <code>{flag}</code>.' } },
  },
  'zh-TW': {
    common: { save: '儲存', product: 'Kelvoranth', version: 'Kelvoranth {version}', hello: '你好，{name}！' },
    shell: { bulk: { picked: { other: '已在 {list} 中選取 {count} 個' } } },
    legal: { notice: { lead: '<b>請閱讀：</b>{file} 檔案說明了 <code>{flag}</code>。' } },
  },
  fa: {
    common: { save: 'ذخیره', product: 'Kelvoranth', version: 'Kelvoranth {version}', hello: 'سلام، {name}!' },
    shell: { bulk: { picked: { one: '{count} مورد در {list} انتخاب شد', other: '{count} مورد در {list} انتخاب شد' } } },
    legal: { notice: { lead: '<b>این را بخوانید:</b> پرونده {file} <code>{flag}</code> را توضیح می‌دهد.' } },
  },
};

type Fixture = keyof typeof translations;
type Table = Record<string, Record<string, unknown>>;

function seeded(locale: Fixture, change: (table: Table) => void) {
  const table = structuredClone(translations[locale]) as unknown as Table;
  change(table);
  return table;
}

const picked = (table: Table) => (table.shell!.bulk as Record<string, Record<string, string>>).picked!;
const notice = (table: Table) => table.legal!.notice as Record<string, string>;

describe('checkTable', () => {
  it.each(Object.keys(translations) as Fixture[])('passes a faultless %s table', (locale) => {
    expect(problemsOf(locale, translations[locale], english)).toEqual([]);
  });

  it.each<[string, Fixture, (table: Table) => void, string[]]>([
    ['a missing key', 'de', (t) => delete t.common!.hello, ['de: common.hello: missing']],
    ['a missing family', 'de', (t) => delete t.legal, ['de: legal: missing']],
    ['an extra key', 'de', (t) => (t.common!.extra = 'Extra'), ['de: common.extra: not in the English table']],
    ['a group for a message', 'de', (t) => (t.common!.save = { label: 'Speichern' }), ['de: common.save: a group where English has a message']],
    ['a plural record for a text', 'de', (t) => (t.common!.save = { one: 'Speichern', other: 'Speichern' }), ['de: common.save: a plural record where English has a text']],
    ['a renamed placeholder', 'de', (t) => (t.common!.hello = 'Hallo, {nom}!'), ['de: common.hello: placeholders {nom}, English has {name}']],
    ['a stray "{"', 'de', (t) => (t.common!.hello = 'Hallo {, {name}!'), ['de: common.hello: a stray "{" at 6']],
    ['an unclosed placeholder', 'de', (t) => (t.common!.hello = 'Hallo, {name!'), ['de: common.hello: a stray "{" at 7', 'de: common.hello: placeholders none, English has {name}']],
    ['a stray "}"', 'fr', (t) => (t.common!.hello = 'Bonjour, {name} }'), ['fr: common.hello: a stray "}" at 16']],
    ['an empty text', 'de', (t) => (t.common!.save = ''), ['de: common.save: an empty text']],
    ['a blank plural form', 'fr', (t) => (picked(t).one = '  '), ['fr: shell.bulk.picked: the `one` form has an empty text', 'fr: shell.bulk.picked: the `one` form has placeholders none, English has {count}, {list}']],
    ['a byte order mark', 'de', (t) => (t.common!.save = '\uFEFFSpeichern'), ['de: common.save: a byte order mark in the text']],
    ['a CRLF line end', 'de', (t) => (t.common!.hello = 'Hallo,\r\n{name}!'), ['de: common.hello: a carriage return in the text']],
    ['a right-to-left mark', 'fa', (t) => (t.common!.save = 'ذخیره\u200F'), ['fa: common.save: a bidi mark (U+200F) in the text']],
    ['an isolate', 'fa', (t) => (t.common!.hello = 'سلام، \u2068{name}\u2069!'), ['fa: common.hello: a bidi mark (U+2068) in the text', 'fa: common.hello: a bidi mark (U+2069) in the text']],
    ['`few` missing in ru', 'ru', (t) => delete picked(t).few, ['ru: shell.bulk.picked: the `few` form is missing']],
    ['`many` added in fr', 'fr', (t) => (picked(t).many = '{count} choisis dans {list}'), ['fr: shell.bulk.picked: a `many` form, which fr does not use']],
    ['`one` added in zh-TW', 'zh-TW', (t) => (picked(t).one = '已選取 {count} 個'), ['zh-TW: shell.bulk.picked: a `one` form, which zh-TW does not use', 'zh-TW: shell.bulk.picked: the `one` form has placeholders {count}, English has {count}, {list}']],
    ['a `zero` form', 'de', (t) => (picked(t).zero = 'Nichts in {list} ausgewählt'), ['de: shell.bulk.picked: a `zero` form, which de does not use']],
    ['`other` missing', 'ru', (t) => delete picked(t).other, ['ru: shell.bulk.picked: the `other` form is missing']],
    ['a placeholder other than the count dropped from one form', 'ru', (t) => (picked(t).many = 'Выбрано {count}'), ['ru: shell.bulk.picked: the `many` form has placeholders {count}, English has {count}, {list}']],
    ['a placeholder the English lacks', 'fr', (t) => (picked(t).other = '{count} choisis dans {list} sur {total}'), ['fr: shell.bulk.picked: the `other` form has placeholders {count}, {list}, {total}, English has {count}, {list}']],
    ['an unbalanced tag', 'fa', (t) => (notice(t).lead = '<b>این را بخوانید: پرونده {file} <code>{flag}</code> را توضیح می‌دهد.'), ['fa: legal.notice.lead: an unclosed <b>']],
    ['crossed tags', 'de', (t) => (notice(t).lead = '<b>Bitte <code>lesen:</b> {file} {flag}</code>.'), ['de: legal.notice.lead: an unbalanced </b>', 'de: legal.notice.lead: an unclosed <b>']],
    ['a renamed tag', 'de', (t) => (notice(t).lead = '<strong>Bitte lesen:</strong> Die Datei {file} erklärt <code>{flag}</code>.'), ['de: legal.notice.lead: the tags <code>, <strong>, English has <b>, <code>']],
    ['a text left in English', 'de', (t) => (t.common!.save = 'Save'), ['de: common.save: the English text, untranslated']],
  ])('names key and locale for %s', (_fault, locale, change, expected) => {
    expect(problemsOf(locale, seeded(locale, change), english)).toEqual(expected);
  });

  it('checks the English table on its own terms: forms and texts, no translation asked', () => {
    const broken = structuredClone(english) as unknown as Table;
    broken.common!.save = '';
    picked(broken).few = '{count} selected in {list}';
    expect(problemsOf('en', broken, broken)).toEqual(['en: common.save: an empty text', 'en: shell.bulk.picked: a `few` form, which en does not use']);
  });
});
