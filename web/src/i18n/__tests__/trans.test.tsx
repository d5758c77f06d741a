import { render } from '@testing-library/react';
import { createElement } from 'react';
import { describe, expect, it } from 'vitest';
import { FSI, PDI } from '../bidi';
import type { Locale } from '../locales';
import { renderTagged, type TagWrappers } from '../react';

const tags: TagWrappers = {
  b: (content) => <b>{content}</b>,
  code: (content) => <code>{content}</code>,
  link: (content) => <a href="#go">{content}</a>,
};

function html(message: string, values?: Record<string, unknown>, locale: Locale = 'en', wrappers = tags) {
  // Each part a child of its own, as the page's `Trans` keys them.
  const { container } = render(createElement('p', null, ...renderTagged(locale, message, values, wrappers)));
  return (container.firstChild as HTMLElement).innerHTML;
}

describe('Trans', () => {
  it.each([
    ['plain text', 'Just text', undefined, 'Just text'],
    ['a known tag', 'Press <b>Play</b> now', undefined, 'Press <b>Play</b> now'],
    ['a tag not given', 'Press <i>Play</i>', undefined, 'Press &lt;i&gt;Play&lt;/i&gt;'],
    ['nested tags', '<link>see <b>this</b></link>', undefined, '<a href="#go">see <b>this</b></a>'],
    ['a closing tag that does not match', '<b>bold</code> still</b>', undefined, '<b>bold&lt;/code&gt; still</b>'],
    ['a closing tag with nothing open', 'a </b> b', undefined, 'a &lt;/b&gt; b'],
    ['an unclosed tag dissolves', 'x <b>never closed', undefined, 'x never closed'],
    [
      'values inside tags',
      '<code>{version}</code> · you\'re on <code>{current}</code>',
      { version: '1.2', current: 3 },
      '<code>1.2</code> · you\'re on <code>3</code>',
    ],
    ['an element value', 'Go {target}', { target: <em>there</em> }, 'Go <em>there</em>'],
    ['a missing value', 'Go {target}', {}, 'Go {target}'],
  ])('%s', (_name, message, values, expected) => {
    expect(html(message, values)).toBe(expected);
  });

  it('shows <b> as text when no b wrapper is given', () => {
    expect(html('<b>x</b>', undefined, 'en', {})).toBe('&lt;b&gt;x&lt;/b&gt;');
  });

  it('isolates literal Latin runs and filled values in Farsi', () => {
    expect(html('نسخه <code>{v}</code> از Kelvoranth', { v: '2.0' }, 'fa')).toBe(
      `نسخه <code>${FSI}2.0${PDI}</code> از ${FSI}Kelvoranth${PDI}`,
    );
  });
});
