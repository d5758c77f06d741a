import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import { ResponsibilityDialog } from '../responsibility-dialog';

/** What the dialog sent through `run`; a type in `failing` answers as a failed action does. */
let sent: Action[] = [];
const failing = new Set<Action['type']>();
const types = () => sent.map((action) => action.type);

beforeEach(() => {
  sent = [];
  failing.clear();
  useStore.setState({
    run: (async (action: Action) => {
      sent.push(action);
      return failing.has(action.type) ? undefined : null;
    }) as never,
  });
});

describe('the responsibility question', () => {
  it('starts unticked each time it opens, and a failed acknowledgement keeps it open without going on', async () => {
    const user = userEvent.setup();
    const onAccept = vi.fn();
    const Harness = ({ open }: { open: boolean }) => (
      <ResponsibilityDialog open={open} id="dev-mode" onOpenChange={() => {}} onAccept={onAccept} />
    );
    const view = render(<Harness open />);
    await user.click(await screen.findByRole('checkbox'));
    failing.add('acknowledge');
    await user.click(screen.getByRole('button', { name: 'Continue' }));
    expect(types()).toEqual(['acknowledge']);
    expect(onAccept).not.toHaveBeenCalled();
    expect(screen.getByRole('checkbox')).toBeChecked();
    view.rerender(<Harness open={false} />);
    view.rerender(<Harness open />);
    expect(await screen.findByRole('checkbox')).not.toBeChecked();
    expect(screen.getByText('Logs get much longer. Names and folders are removed from them, but read a log before you share it.')).toBeInTheDocument();
  });
});
