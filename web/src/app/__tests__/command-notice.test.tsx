import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ActionButton } from '@/features/library/hero/action-button';
import { row, snapshotWith } from '@/features/library/list/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { CommandView } from '@/lib/types/view';
import { CommandNotice, UnsavedNotice } from '../command-notice';

const run = vi.fn(async (_action: unknown): Promise<undefined> => undefined);

beforeEach(() => {
  run.mockClear();
  useStore.setState({ run: run as never, screenshot: false });
});

const command: CommandView = {
  words: 'install owner/game',
  stage: 'Building…',
  lines: ['one', 'two', 'three', 'four', '   Compiling game v0.1.0'],
};

describe('a command in a terminal holding the data folder', () => {
  it('shows a banner with the command, its stage and its last lines', () => {
    render(<CommandNotice command={command} />);
    const banner = screen.getByRole('status', { name: "A command in a terminal is changing Kelvoranth's data install owner/game" });
    expect(banner).toHaveTextContent('This window changes nothing until it ends');
    expect(banner).toHaveTextContent('Building…');
    const log = screen.getByRole('log', { name: "The command's last lines" });
    expect([...log.children].map((line) => line.textContent)).toEqual(['four', '   Compiling game v0.1.0']);
  });

  it('shows nothing while no command holds it', () => {
    const { container } = render(<CommandNotice command={null} />);
    expect(container).toBeEmptyDOMElement();
  });

  it.each([
    ['Download', row('a/p')],
    ['Play', row('a/p', { installed: true, runnable: true })],
    ['Update', row('a/p', { installed: true, runnable: true, update: 'x' })],
  ])('disables %s and says why, and enables it again once the command ends', (label, project) => {
    const base = { ...snapshotWith([project]), tools: { ready: true, missing: [] } };
    base.files = { ...base.files, ok: true };
    const held = { ...base, command };
    act(() => useStore.setState({ snap: held }));
    const { rerender } = render(<ActionButton row={project} snap={held} onViewLog={() => undefined} />);
    const button = screen.getByTestId('hero-action');
    expect(button).toHaveTextContent(label);
    expect(button).toHaveAttribute('aria-disabled', 'true');
    expect(button).toHaveAttribute('title', 'Waiting for the command in the terminal to end');
    expect(screen.getByTestId('hero-status')).toHaveTextContent('Waiting for the command in the terminal to end');
    fireEvent.click(button);
    expect(run).not.toHaveBeenCalled();

    const free = { ...base, command: null };
    act(() => useStore.setState({ snap: free }));
    rerender(<ActionButton row={project} snap={free} onViewLog={() => undefined} />);
    expect(screen.getByTestId('hero-action')).not.toHaveAttribute('aria-disabled');
  });
});

describe('a settings save that failed', () => {
  it('says the settings were not saved, and why', () => {
    render(<UnsavedNotice reason="The settings could not be saved in /data: No space left on device." />);
    const alert = screen.getByRole('alert');
    expect(alert).toHaveTextContent('Your settings were not saved');
    expect(alert).toHaveTextContent('Your changes hold in this window only');
    expect(alert).toHaveTextContent('The settings could not be saved in /data: No space left on device.');
  });

  it('shows nothing once a save succeeded', () => {
    const { container } = render(<UnsavedNotice reason={null} />);
    expect(container).toBeEmptyDOMElement();
  });
});
