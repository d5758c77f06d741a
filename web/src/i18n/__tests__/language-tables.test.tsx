import { render } from '@testing-library/react';
import { createElement } from 'react';
import { describe, expect, it } from 'vitest';
import { en as english } from '../messages/en';
import { FSI, PDI } from '../bidi';
import type { Locale } from '../locales';
import fa from '../messages/fa';
import pl from '../messages/pl';
import ru from '../messages/ru';
import zhTW from '../messages/zh-TW';
import { renderTagged } from '../react';
import { lookupMessage, translate } from '../runtime';

// The languages' own tables as a player meets them: plural forms picked by each language's
// rules, numbers in its format, and the legal notice's bold lead-ins in Persian.
const tables = { ru, pl, 'zh-TW': zhTW, fa } as const;
const picked = (locale: keyof typeof tables) => tables[locale].shell.bulk.picked as Record<string, string>;
const shown = (locale: keyof typeof tables, key: string, count: number) =>
  translate(locale, lookupMessage(locale, key, { count }, { own: tables[locale], english }), { count });

describe('plural forms in the language tables', () => {
  it.each<[keyof typeof tables, number, string]>([
    ['ru', 1, 'one'],
    ['ru', 3, 'few'],
    ['ru', 5, 'many'],
    ['ru', 21, 'one'],
    ['ru', 22, 'few'],
    ['pl', 1, 'one'],
    ['pl', 3, 'few'],
    ['pl', 5, 'many'],
    ['pl', 21, 'many'],
    ['pl', 22, 'few'],
    ['zh-TW', 1, 'other'],
    ['zh-TW', 3, 'other'],
    ['zh-TW', 21, 'other'],
  ])('%s with %i picks the `%s` form of shell.bulk.picked', (locale, count, form) => {
    expect(shown(locale, 'shell.bulk.picked', count)).toBe(translate(locale, picked(locale)[form]!, { count }));
  });
});

describe('numbers in the language tables', () => {
  it.each<[Locale, string]>([
    ['de', '12.345'],
    ['en', '12,345'],
    // Persian keeps Latin digits, each filled value isolated from the text around it.
    ['fa', `${FSI}12,345${PDI}`],
  ])('12345 in %s', (locale, text) => {
    expect(translate(locale, '{n}', { n: 12345 })).toBe(text);
  });
});

describe('the legal notice in Persian', () => {
  it('keeps a bold lead-in, in Persian, on every point that has one in English', () => {
    const notice = english.legal.notice.points as Record<string, unknown>;
    const own = fa.legal.notice.points as Record<string, unknown>;
    const led = Object.keys(notice).filter((key) => typeof notice[key] === 'string' && (notice[key] as string).startsWith('<b>'));
    expect(led.length).toBeGreaterThan(3);
    for (const key of led) {
      // Each part a child of its own, as the page's `Trans` keys them.
      const { container } = render(createElement('p', null, ...renderTagged('fa', own[key] as string, undefined, { b: (content) => <b>{content}</b> })));
      const bold = container.querySelector('b');
      expect(bold, key).not.toBeNull();
      expect(bold!.textContent, key).toMatch(/[\u0600-\u06FF]/);
      expect(container.textContent, key).not.toContain('<b>');
    }
  });
});
