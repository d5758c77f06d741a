import { describe, expect, it } from 'vitest';
import { detectLocale, formatLocale, matchLocale } from '../locales';

describe('matchLocale', () => {
  it.each([
    ['en-GB', 'en'],
    ['  DE-at ', 'de'],
    ['zh_HK', 'zh-TW'],
    ['zh-Hant', 'zh-TW'],
    ['zh-MO', 'zh-TW'],
    ['zh-Hans-CN', 'zh-CN'],
    ['zh', 'zh-CN'],
    ['pt-PT', 'pt-BR'],
    ['pt', 'pt-BR'],
    ['fa-IR', 'fa'],
    ['tr', 'tr'],
    ['it', undefined],
    ['ja-JP', undefined],
    ['', undefined],
    ['english', undefined],
  ])('%j gives %s', (tag, expected) => {
    expect(matchLocale(tag)).toBe(expected);
  });
});

describe('detectLocale', () => {
  it.each([
    [['zh_HK', 'en'], 'zh-TW'],
    [['it', 'ja', 'de-CH'], 'de'],
    [['it', 'ja'], 'en'],
    [[], 'en'],
  ])('%j gives %s', (languages, expected) => {
    expect(detectLocale(languages)).toBe(expected);
  });
});

describe('formatLocale', () => {
  it('keeps Gregorian dates and Latin digits for Farsi and the tag elsewhere', () => {
    expect(formatLocale('fa')).toBe('fa-u-ca-gregory-nu-latn');
    expect(formatLocale('pt-BR')).toBe('pt-BR');
  });
});
