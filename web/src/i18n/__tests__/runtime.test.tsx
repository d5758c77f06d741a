import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

type I18n = typeof import('../index');

/** A fresh runtime, loaded as the page would load it, with the given storage and browser languages. */
async function loadRuntime(options: { stored?: string | null; languages?: string[]; storage?: Storage | 'throws' }) {
  vi.resetModules();
  const languages = options.languages ?? ['en-US'];
  vi.spyOn(navigator, 'languages', 'get').mockReturnValue(languages);
  if (options.storage === 'throws') {
    vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => {
      throw new DOMException('blocked', 'SecurityError');
    });
  } else {
    localStorage.clear();
    if (options.stored != null) localStorage.setItem('kelvoranth.locale', options.stored);
  }
  return (await import('../index')) as I18n;
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  document.documentElement.removeAttribute('lang');
  document.documentElement.removeAttribute('dir');
});

describe('start-up language', () => {
  it.each([
    [{ stored: 'de' }, 'de'],
    [{ stored: 'fa', languages: ['de'] }, 'fa'],
    [{ stored: 'klingon', languages: ['zh_HK', 'en'] }, 'zh-TW'],
    [{ stored: 'DE', languages: ['it', 'ja'] }, 'en'],
    [{ storage: 'throws' as const, languages: ['pt-PT'] }, 'pt-BR'],
  ])('%j starts in %s', async (options, expected) => {
    const i18n = await loadRuntime(options);
    expect(i18n.getLocale()).toBe(expected);
    expect(document.documentElement.lang).toBe(expected);
    expect(document.documentElement.dir).toBe(expected === 'fa' ? 'rtl' : 'ltr');
  });
});

describe('setLocale', () => {
  it('switches, saves, sets the root and tells the subscribers once', async () => {
    const i18n = await loadRuntime({});
    const told = vi.fn();
    i18n.subscribeLocale(told);
    i18n.setLocale('fa');
    expect(i18n.getLocale()).toBe('fa');
    expect(localStorage.getItem('kelvoranth.locale')).toBe('fa');
    expect(document.documentElement).toHaveAttribute('dir', 'rtl');
    expect(document.documentElement).toHaveAttribute('lang', 'fa');
    i18n.setLocale('fa');
    i18n.setLocale('xx-YY');
    i18n.setLocale('');
    expect(told).toHaveBeenCalledTimes(1);
    expect(i18n.getLocale()).toBe('fa');
  });

  it('ignores a store that refuses to be read or written', async () => {
    const i18n = await loadRuntime({ storage: 'throws', languages: ['en'] });
    expect(() => i18n.setLocale('ru')).not.toThrow();
    expect(i18n.getLocale()).toBe('ru');
  });

  it('shows the English text in a language whose table has not arrived', async () => {
    const i18n = await loadRuntime({ stored: 'de' });
    expect(i18n.t('common.retry')).toBe('Try again');
    expect(i18n.t('common.exampleProject', { n: 1200 })).toBe('Example project 1.200');
    expect(i18n.formatNumber(1200.5)).toBe('1.200,5');
  });

  it('re-renders translated components on a switch but not on the same tag', async () => {
    const i18n = await loadRuntime({});
    let renders = 0;
    function Probe() {
      const t = i18n.useT();
      renders += 1;
      return <span data-testid="probe">{t('common.exampleProject', { n: 12345 })}</span>;
    }
    render(<Probe />);
    expect(screen.getByTestId('probe')).toHaveTextContent('Example project 12,345');
    const before = renders;
    act(() => i18n.setLocale('en'));
    expect(renders).toBe(before);
    act(() => i18n.setLocale('de'));
    expect(renders).toBe(before + 1);
    expect(screen.getByTestId('probe')).toHaveTextContent('Example project 12.345');
  });
});
