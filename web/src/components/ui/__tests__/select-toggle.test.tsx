import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { SelectField } from '../select-field';
import { Toggle } from '../toggle';
import './dom-stubs';

const outputs = [
  { value: 'Default', label: 'Game default' },
  { value: 'P1080', label: '1080p' },
  { value: 'P1440', label: '1440p' },
] as const;

function HeldSelect({ onChange }: { onChange: (value: string) => void }) {
  const [value, setValue] = useState<string | null>(null);
  return (
    <SelectField
      label="Output"
      placeholder="Choose a resolution"
      value={value}
      options={outputs}
      onChange={(next) => {
        onChange(next);
        setValue(next);
      }}
    />
  );
}

describe('SelectField', () => {
  it('shows the placeholder, then the chosen label with a check at it in the list', async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(<HeldSelect onChange={onChange} />);
    const trigger = screen.getByRole('combobox', { name: 'Output' });
    expect(trigger).toHaveTextContent('Choose a resolution');

    await user.click(trigger);
    await user.click(await screen.findByRole('option', { name: '1440p' }));
    expect(onChange).toHaveBeenCalledExactlyOnceWith('P1440');
    expect(trigger).toHaveTextContent('1440p');

    await user.click(trigger);
    const chosen = await screen.findByRole('option', { name: '1440p' });
    expect(chosen).toHaveAttribute('aria-selected', 'true');
    expect(chosen.querySelector('svg')).not.toBeNull();
    expect(screen.getByRole('option', { name: '1080p' }).querySelector('svg')).toBeNull();
  });
});

describe('Toggle', () => {
  it('reports the flipped state, and a disabled one does not move', async () => {
    const user = userEvent.setup({ pointerEventsCheck: 0 });
    const onChange = vi.fn();
    render(
      <>
        <Toggle aria-label="Start with the system" checked={false} onCheckedChange={onChange} />
        <Toggle aria-label="Locked" checked onCheckedChange={onChange} disabled />
      </>,
    );
    await user.click(screen.getByRole('switch', { name: 'Locked' }));
    expect(onChange).not.toHaveBeenCalled();
    await user.click(screen.getByRole('switch', { name: 'Start with the system' }));
    expect(onChange).toHaveBeenCalledExactlyOnceWith(true);
  });
});
