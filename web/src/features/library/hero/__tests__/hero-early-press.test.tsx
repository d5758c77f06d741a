// Its own file: the menus' code must not have arrived yet when the hero is drawn.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, it } from 'vitest';
import { useStore } from '@/lib/store';
import { row, snapshotWith } from '../../list/__tests__/fixtures';
import { Hero } from '../hero';

it('"More" pressed before the menus have arrived opens its menu once they have', async () => {
  const shown = row('a/p', { installed: true, runnable: true });
  const snap = { ...snapshotWith([shown]), tools: { ready: true, missing: [] } };
  act(() => useStore.setState({ snap, screenshot: false }));
  render(<Hero row={shown} snap={snap} onViewLog={() => undefined} fastFade={1} />);
  const more = screen.getByRole('button', { name: 'More' });
  expect(more).not.toHaveAttribute('aria-haspopup');
  fireEvent.click(more);
  expect(await screen.findByRole('menuitem', { name: 'Uninstall…' })).toBeVisible();
  expect(screen.getByRole('button', { name: 'More' })).toHaveAttribute('aria-expanded', 'true');
});
