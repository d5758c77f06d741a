import { DirectionProvider } from '@radix-ui/react-direction';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { SegmentedControl } from '../segmented-control';

type Mode = 'fast' | 'balanced' | 'best';
const options = [
  { value: 'fast', label: 'Fast' },
  { value: 'balanced', label: 'Balanced' },
  { value: 'best', label: 'Best quality' },
] as const;

/** A control that holds its own choice, as a screen would from the store. */
function Held({ start, onChange }: { start: Mode; onChange: (value: Mode) => void }) {
  const [value, setValue] = useState<Mode>(start);
  return (
    <SegmentedControl
      label="Graphics"
      value={value}
      options={options}
      onChange={(next) => {
        onChange(next);
        setValue(next);
      }}
    />
  );
}

function renderHeld(start: Mode, dir: 'ltr' | 'rtl' = 'ltr') {
  const onChange = vi.fn();
  render(
    <DirectionProvider dir={dir}>
      <Held start={start} onChange={onChange} />
    </DirectionProvider>,
  );
  return onChange;
}

const checked = () => screen.getAllByRole('radio').filter((radio) => radio.getAttribute('aria-checked') === 'true');

describe('SegmentedControl', () => {
  it('changes nothing when the chosen option is clicked, and chooses another on click', async () => {
    const user = userEvent.setup();
    const onChange = renderHeld('balanced');
    await user.click(screen.getByRole('radio', { name: 'Balanced' }));
    expect(onChange).not.toHaveBeenCalled();
    await user.click(screen.getByRole('radio', { name: 'Best quality' }));
    expect(onChange).toHaveBeenCalledExactlyOnceWith('best');
    expect(checked().map((radio) => radio.textContent)).toEqual(['Best quality']);
  });

  it('is one Tab stop, on the chosen option', async () => {
    const user = userEvent.setup();
    renderHeld('best');
    await user.tab();
    expect(screen.getByRole('radio', { name: 'Best quality' })).toHaveFocus();
    await user.tab();
    expect(document.body).toHaveFocus();
  });

  it.each([
    { dir: 'ltr', start: 'fast', key: '{ArrowRight}', to: 'balanced' },
    { dir: 'ltr', start: 'fast', key: '{ArrowLeft}', to: 'best' },
    { dir: 'ltr', start: 'best', key: '{ArrowRight}', to: 'fast' },
    { dir: 'ltr', start: 'balanced', key: '{ArrowUp}', to: 'fast' },
    { dir: 'ltr', start: 'balanced', key: '{ArrowDown}', to: 'best' },
    { dir: 'ltr', start: 'balanced', key: '{End}', to: 'best' },
    { dir: 'ltr', start: 'balanced', key: '{Home}', to: 'fast' },
    { dir: 'rtl', start: 'fast', key: '{ArrowLeft}', to: 'balanced' },
    { dir: 'rtl', start: 'balanced', key: '{ArrowRight}', to: 'fast' },
    { dir: 'rtl', start: 'fast', key: '{ArrowRight}', to: 'best' },
  ] as const)('$dir: $key from $start chooses $to and moves the focus there', async ({ dir, start, key, to }) => {
    const user = userEvent.setup();
    const onChange = renderHeld(start, dir);
    await user.tab();
    await user.keyboard(key);
    expect(onChange).toHaveBeenCalledExactlyOnceWith(to);
    const target = screen.getByRole('radio', { name: options.find((option) => option.value === to)?.label });
    expect(target).toHaveFocus();
    expect(checked()).toEqual([target]);
  });
});
