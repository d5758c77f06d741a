import { describe, expect, it } from 'vitest';
import { FSI, LRI, PDI, RLM, isPath, isolateLatinRuns, markRightToLeft, textDirection } from '../bidi';
import type { Locale } from '../locales';
import { bytesText, listText } from '../numbers';
import { lookupMessage, translate } from '../runtime';
import { parseTemplate } from '../template';

// Small tables standing in for the languages' own, each with the forms its language uses.
const english = {
  shell: { bulk: { picked: { one: '{count} selected', other: '{count} selected (many)' } } },
  files: { zero: 'no files', one: 'one file', other: '{count} files' },
  only: { english: 'English only' },
  group: { leaf: 'leaf' },
  broken: { other: 7 },
};
const russian = {
  shell: { bulk: { picked: { one: 'one-ru', few: 'few-ru', many: 'many-ru', other: 'other-ru' } } },
};
const chinese = { shell: { bulk: { picked: { other: 'zh-{count}' } } } };

const look = (locale: Locale, own: unknown, key: string, values?: Record<string, unknown>) =>
  lookupMessage(locale, key, values, { own, english });

describe('lookupMessage', () => {
  it.each([
    ['en', undefined, 'shell.bulk.picked', { count: 1 }, '{count} selected'],
    ['en', undefined, 'shell.bulk.picked', { count: 2 }, '{count} selected (many)'],
    ['en', undefined, 'shell.bulk.picked', undefined, '{count} selected (many)'],
    ['en', undefined, 'files', { count: 0 }, 'no files'],
    ['en', undefined, 'files', { count: '1' }, 'one file'],
    ['ru', russian, 'shell.bulk.picked', { count: 1 }, 'one-ru'],
    ['ru', russian, 'shell.bulk.picked', { count: 3 }, 'few-ru'],
    ['ru', russian, 'shell.bulk.picked', { count: 5 }, 'many-ru'],
    ['ru', russian, 'shell.bulk.picked', { count: 1.5 }, 'other-ru'],
    ['zh-TW', chinese, 'shell.bulk.picked', { count: 1 }, 'zh-{count}'],
    ['zh-CN', chinese, 'shell.bulk.picked', { count: 3 }, 'zh-{count}'],
    ['de', russian, 'only.english', undefined, 'English only'],
    ['en', undefined, 'nowhere.at.all', undefined, 'nowhere.at.all'],
    ['en', undefined, 'group', undefined, 'group'],
    ['en', undefined, 'group.leaf.deeper', undefined, 'group.leaf.deeper'],
    ['en', undefined, 'broken', undefined, 'broken'],
  ] as const)('%s %s: %s %j → %j', (locale, own, key, values, expected) => {
    expect(look(locale, own, key, values)).toBe(expected);
  });
});

describe('message syntax', () => {
  it.each([
    ['Hello {name}!', { name: 'Ada' }, 'Hello Ada!'],
    ['{ name }', { name: 'trimmed' }, 'trimmed'],
    ['Missing {who}', {}, 'Missing {who}'],
    ['{{literal}} and }}', {}, '{literal} and }'],
    ['Open {x} and {never', { x: 1, never: 2 }, 'Open 1 and {never'],
    ['Total {n}', { n: 12345 }, 'Total 12,345'],
    ['Flag {b}', { b: true }, 'Flag true'],
  ])('%j with %j reads %j', (message, values, expected) => {
    expect(translate('en', message, values)).toBe(expected);
  });

  it('keeps an unclosed brace literal to the end', () => {
    expect(parseTemplate('a {b} {c')).toEqual([
      { kind: 'text', text: 'a ' },
      { kind: 'placeholder', name: 'b' },
      { kind: 'text', text: ' {c' },
    ]);
  });

  it.each([
    ['en', '12,345'],
    ['de', '12.345'],
    ['fa', `${FSI}12,345${PDI}`],
  ] as const)('fills 12345 in %s as %j', (locale, expected) => {
    expect(translate(locale, '{n}', { n: 12345 })).toBe(expected);
  });

  it('isolates every filled value and the Latin runs of Farsi text', () => {
    expect(translate('fa', 'نسخه {v} از Kelvoranth 2.1', { v: 'x' })).toBe(
      `نسخه ${FSI}x${PDI} از ${FSI}Kelvoranth 2.1${PDI}`,
    );
  });
});

describe('right-to-left filling', () => {
  it.each([
    ['a Unix folder with a Persian name', '/home/علی/بازی‌ها/', true],
    ['a Windows folder', 'D:\\Games\\بازی', true],
    ['a home-relative folder', '~/Games', true],
    ['a network share', '\\\\nas\\games', true],
    ['a host name', 'wendrift.com', false],
    ['a version with a slash', '1/2', false],
    ['a lone slash', '/', false],
    ['a sentence', 'Could not open it', false],
  ])('%s: a path %j? %s', (_name, text, path) => {
    expect(isPath(text)).toBe(path);
  });

  it('keeps a filled path left to right and other values first-strong, in Farsi only', () => {
    const folder = '/home/علی/Games';
    expect(translate('fa', 'پوشهٔ {folder} پیدا نشد.', { folder })).toBe(`پوشهٔ ${LRI}${folder}${PDI} پیدا نشد.`);
    expect(translate('fa', 'میزبان {host}.', { host: 'wendrift.com' })).toBe(`میزبان ${FSI}wendrift.com${PDI}.`);
    expect(translate('de', 'Ordner {folder} fehlt.', { folder })).toBe(`Ordner ${folder} fehlt.`);
  });

  it('leaves the Latin words inside a filled path alone', () => {
    // The pass over the joined text counts the path's isolate like its own: no second isolate inside.
    expect(isolateLatinRuns(`در ${LRI}C:\\Games${PDI} و`)).toBe(`در ${LRI}C:\\Games${PDI} و`);
  });
});

describe('textDirection', () => {
  const I = (text: string) => FSI + text + PDI;
  it.each([
    ['an English sentence', 'Wendrift could not be reached: Could not resolve host: wendrift.com.', 'ltr'],
    ['a Persian sentence', 'دسترسی به Wendrift ممکن نشد.', 'rtl'],
    // The back end and `t` isolate Latin runs in Persian text: the isolate does not decide.
    ['a Persian sentence opening with an isolated name', `${I('Kelvoranth')} فهرست را می‌خواند.`, 'rtl'],
    ['an English sentence opening with an isolated Persian name', `${I('بازی')} could not start.`, 'ltr'],
    ['a German sentence', 'Über 3 Projekte.', 'ltr'],
    ['digits and signs only', '12.5 % — 3/4', null],
    ['nothing', '', null],
  ])('%s reads %s', (_name, text, direction) => {
    expect(textDirection(text)).toBe(direction);
  });
});

describe('markRightToLeft', () => {
  const I = (text: string) => FSI + text + PDI;
  it.each([
    ['a Persian sentence opening with an isolated name', `${I('Kelvoranth')} فهرست را می‌خواند.`, true],
    ['a Persian sentence opening with a path', `${LRI}/media/x${PDI} وصل نیست.`, true],
    ['a Persian sentence opening with Persian', `فهرست ${I('Kelvoranth')}.`, false],
    ['an English sentence', 'Could not resolve host.', false],
    ['a number alone', I('12,345'), false],
  ])('%s: marked %s', (_name, text, marked) => {
    expect(markRightToLeft(text)).toBe(marked ? RLM + text : text);
  });

  it('marks what `t` gives in Farsi only', () => {
    expect(translate('fa', '{site} در دسترس نیست.', { site: 'wendrift.com' })).toBe(`${RLM}${I('wendrift.com')} در دسترس نیست.`);
    expect(translate('de', '{site} ist nicht erreichbar.', { site: 'wendrift.com' })).toBe('wendrift.com ist nicht erreichbar.');
  });
});

describe('isolateLatinRuns', () => {
  const I = (text: string) => FSI + text + PDI;
  it.each([
    ['plain Persian', 'سلام دنیا', 'سلام دنیا'],
    ['product and version', 'اجرای Kelvoranth 2.4.1 آماده است', `اجرای ${I('Kelvoranth 2.4.1')} آماده است`],
    ['folder path', 'پوشه C:\\Games\\Quastel پیدا شد', `پوشه ${I('C:\\Games\\Quastel')} پیدا شد`],
    ['percent kept inside', 'پیشرفت 45% است', `پیشرفت ${I('45%')} است`],
    ['joiners before Persian stay out', 'نام abc, بعدی', `نام ${I('abc')}, بعدی`],
    ['trailing slash stretch kept', 'مسیر home/ و', `مسیر ${I('home/')} و`],
    ['already isolated text left alone', `متن ${I('keep me')} و`, `متن ${I('keep me')} و`],
    ['accented Latin letters', 'نام Café Zoë', `نام ${I('Café Zoë')}`],
    ['isolate followed by percent moves behind it', `${I('50')}% کامل`, `${I('50%')} کامل`],
    ['stray closing isolate', `${PDI}abc`, `${PDI}${I('abc')}`],
    ['file extensions keep their dot', 'تصویرهای .jpg یا .png را', `تصویرهای ${I('.jpg')} یا ${I('.png')} را`],
    ['a dot inside a name stays in its run', 'فایل game.zip آماده', `فایل ${I('game.zip')} آماده`],
    // A path's root stays with it: outside the isolate its slash would show at the other end.
    ['a path from the root', 'پوشهٔ /home/x/Kelvoranth/ باز شد', `پوشهٔ ${I('/home/x/Kelvoranth/')} باز شد`],
    ['a path from home', 'در ~/Games است', `در ${I('~/Games')} است`],
    ['a network share', 'در \\\\nas\\games است', `در ${I('\\\\nas\\games')} است`],
    ['a lone slash between Persian words stays out', 'این / آن', 'این / آن'],
  ])('%s', (_name, text, expected) => {
    expect(isolateLatinRuns(text)).toBe(expected);
  });
});

describe('number, size and list formats', () => {
  it.each([
    [0, '0 B'],
    [1023, '1,023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1048576, '1.0 MB'],
    [5 * 1024 ** 4, '5.0 TB'],
    [3 * 1024 ** 5, '3,072.0 TB'],
  ])('formatBytes(%d) in English is %j', (bytes, expected) => {
    expect(bytesText('en', bytes)).toBe(expected);
  });

  it('uses the language list format, with a blank between Han and Latin in Chinese', () => {
    expect(listText('en', ['a', 'b', 'c'], 'conjunction')).toBe('a, b, and c');
    expect(listText('en', ['a', 'b'], 'disjunction')).toBe('a or b');
    expect(listText('zh-CN', ['NVIDIA', 'AMD'], 'conjunction')).toBe('NVIDIA 和 AMD');
  });
});
