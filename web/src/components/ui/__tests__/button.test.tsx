import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { Button } from '../button';
import { LentButton } from '../lent-button';

describe('Button', () => {
  it('ignores the pointer when disabled', async () => {
    const user = userEvent.setup({ pointerEventsCheck: 0 });
    const onClick = vi.fn();
    render(
      <Button disabled onClick={onClick}>
        Play
      </Button>,
    );
    await user.click(screen.getByRole('button', { name: 'Play' }));
    expect(onClick).not.toHaveBeenCalled();
  });

  it('keeps the focus while busy with what it was pressed for, and ignores presses meanwhile', async () => {
    const user = userEvent.setup({ pointerEventsCheck: 0 });
    const onClick = vi.fn();
    function Refresh() {
      const [busy, setBusy] = useState(false);
      return (
        <Button
          busy={busy}
          onClick={() => {
            onClick();
            setBusy(true);
          }}
        >
          Refresh
        </Button>
      );
    }
    render(<Refresh />);
    const button = screen.getByRole('button', { name: 'Refresh' });
    button.focus();
    await user.keyboard('{Enter}');
    expect(button).toHaveFocus();
    expect(button).toHaveAttribute('aria-disabled', 'true');
    await user.keyboard('{Enter}');
    await user.click(button);
    expect(onClick).toHaveBeenCalledOnce();
  });

  it('never submits the form it sits in unless told to', async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn((event: SubmitEvent) => event.preventDefault());
    render(
      <form onSubmit={(event) => onSubmit(event.nativeEvent as SubmitEvent)}>
        <Button>Browse</Button>
        <Button type="submit">Save</Button>
      </form>,
    );
    await user.click(screen.getByRole('button', { name: 'Browse' }));
    expect(onSubmit).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Save' }));
    expect(onSubmit).toHaveBeenCalledOnce();
  });

  it('lends its look to a link, which still follows its own click', async () => {
    const user = userEvent.setup();
    const onClick = vi.fn((event: { preventDefault: () => void }) => event.preventDefault());
    render(
      <LentButton variant="primary" size="lg" className="w-full">
        <a href="https://example.org/" onClick={onClick}>
          Open
        </a>
      </LentButton>,
    );
    const link = screen.getByRole('link', { name: 'Open' });
    expect(link).toHaveClass('bg-accent', 'h-12', 'w-full', 'active:translate-y-px');
    await user.click(link);
    expect(onClick).toHaveBeenCalledOnce();
  });

  it('keeps a disabled lent link out of reach: no click, no navigation, no Tab stop', async () => {
    const user = userEvent.setup({ pointerEventsCheck: 0 });
    const onClick = vi.fn();
    render(
      <>
        <LentButton disabled>
          <a href="https://example.org/" onClick={onClick}>
            Open
          </a>
        </LentButton>
        <button type="button">Next</button>
      </>,
    );
    const link = screen.getByRole('link', { name: 'Open' });
    expect(link).toHaveAttribute('aria-disabled', 'true');
    await user.click(link);
    const scripted = fireEvent.click(link);
    expect(onClick).not.toHaveBeenCalled();
    expect(scripted).toBe(false); // the default action (following the link) was cancelled
    await user.tab();
    expect(screen.getByRole('button', { name: 'Next' })).toHaveFocus();
  });
});
