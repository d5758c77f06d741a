import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useRef, useState } from 'react';
import { describe, expect, it } from 'vitest';
import { KEPT_FOCUS, useFocusKeptIn } from '../kept-focus';

type Control = 'button' | 'spinner' | 'disabled' | 'none';

/** A row whose "Update" button can give way, beside an optional "Notes" button, with a control outside. */
function Page({ start = 'button', notes = true, pressed, autoFocus }: { start?: Control; notes?: boolean; pressed?: Control; autoFocus?: boolean }) {
  const [control, setControl] = useState<Control>(start);
  const row = useRef<HTMLDivElement>(null);
  useFocusKeptIn(row);
  return (
    <>
      <button type="button" onClick={() => setControl('spinner')}>
        Elsewhere
      </button>
      <div ref={row} data-testid="row">
        <span>Updates</span>
        {control === 'spinner' && <span role="status">Downloading…</span>}
        {(control === 'button' || control === 'disabled') && (
          <button type="button" disabled={control === 'disabled'} autoFocus={autoFocus} onClick={() => pressed && setControl(pressed)}>
            Update
          </button>
        )}
        {notes && (
          <button type="button">
            Notes
          </button>
        )}
      </div>
      <output data-testid="set" onClick={(event) => setControl(event.currentTarget.dataset.to as Control)} />
    </>
  );
}

/** Changes the row's control the way a new snapshot would, and lets the page's observers run. */
async function change(to: Control) {
  const set = screen.getByTestId('set');
  set.dataset.to = to;
  await act(async () => {
    set.click();
    await Promise.resolve();
  });
}

describe('useFocusKeptIn', () => {
  it.each<[string, Control, boolean, string]>([
    ['replaced by a spinner', 'spinner', true, 'Notes'],
    ['turned disabled', 'disabled', true, 'Notes'],
    ['replaced by a spinner, alone in its row', 'spinner', false, 'row'],
    ['gone, alone in its row', 'none', false, 'row'],
  ])('keeps the focus in the row when the focused control is %s', async (_, to, notes, expected) => {
    render(<Page notes={notes} />);
    screen.getByRole('button', { name: 'Update' }).focus();
    await change(to);
    const target = expected === 'row' ? screen.getByTestId('row') : screen.getByRole('button', { name: expected });
    expect(target).toHaveFocus();
  });

  it('lets the row hold the focus only while it has it, so it never becomes a stop of its own', async () => {
    const user = userEvent.setup();
    render(<Page notes={false} />);
    screen.getByRole('button', { name: 'Update' }).focus();
    await change('none');
    const row = screen.getByTestId('row');
    expect(row).toHaveFocus();
    expect(row).toHaveAttribute('tabindex', '-1');
    await user.tab();
    expect(row).not.toHaveAttribute('tabindex');
    expect(row.hasAttribute(KEPT_FOCUS)).toBe(false);
  });

  it.each([
    ['Enter', true],
    ['a click', false],
  ])('shows the row holds the focus only for a player on the keyboard: pressed with %s', async (how, marked) => {
    const user = userEvent.setup();
    render(<Page notes={false} pressed="none" />);
    const update = screen.getByRole('button', { name: 'Update' });
    if (how === 'Enter') {
      update.focus();
      await user.keyboard('{Enter}');
    } else await user.click(update);
    const row = screen.getByTestId('row');
    expect(row).toHaveFocus();
    expect(row.hasAttribute(KEPT_FOCUS)).toBe(marked);
  });

  it('watches a control that had the focus as the row was drawn', async () => {
    render(<Page notes={false} autoFocus />);
    expect(screen.getByRole('button', { name: 'Update' })).toHaveFocus();
    await change('none');
    expect(screen.getByTestId('row')).toHaveFocus();
  });

  it('leaves a focus the player took elsewhere', async () => {
    const user = userEvent.setup();
    render(<Page />);
    screen.getByRole('button', { name: 'Update' }).focus();
    await user.click(screen.getByRole('button', { name: 'Elsewhere' }));
    expect(screen.getByRole('button', { name: 'Elsewhere' })).toHaveFocus();
    expect(screen.queryByRole('button', { name: 'Update' })).toBeNull();
  });

  it('leaves the page alone once the player has put the focus down', async () => {
    render(<Page />);
    const update = screen.getByRole('button', { name: 'Update' });
    update.focus();
    await act(async () => {
      update.blur();
      await Promise.resolve();
    });
    await change('none');
    expect(document.body).toHaveFocus();
  });

  it('watches the control that has the focus now, not the one that had it first', async () => {
    render(<Page notes />);
    screen.getByRole('button', { name: 'Update' }).focus();
    screen.getByRole('button', { name: 'Notes' }).focus();
    await change('spinner');
    expect(screen.getByRole('button', { name: 'Notes' })).toHaveFocus();
  });
});
