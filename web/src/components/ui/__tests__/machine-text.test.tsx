import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { FSI, PDI } from '@/i18n/bidi';
import { MachineText } from '../machine-text';

describe('MachineText', () => {
  it('gives each line of a back-end sentence its own direction, inside the page’s paragraph', () => {
    const text = [
      'Brannimore could not be reached: Could not resolve host: brannimore.com.',
      `دسترسی به ${FSI}Wendrift${PDI} ممکن نشد: ${FSI}Could not resolve host: wendrift.com${PDI}.`,
      '404',
    ].join('\n');
    const { container } = render(
      <p dir="rtl">
        <MachineText text={text} />
      </p>,
    );
    const lines = [...container.querySelectorAll('p > :not(br)')];
    expect(lines.map((line) => [line.tagName, line.getAttribute('dir')])).toEqual([
      ['BDI', 'ltr'],
      ['BDI', 'rtl'],
      // No letter: it takes the paragraph's direction.
      ['SPAN', null],
    ]);
    expect(container.querySelectorAll('br')).toHaveLength(2);
    expect(container.querySelector('p')).toHaveAttribute('dir', 'rtl');
  });
});
