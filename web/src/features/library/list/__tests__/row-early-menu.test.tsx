// Its own file: the menus' code must not have arrived yet when the row is drawn.
import { act, fireEvent, render, screen } from '@testing-library/react';
import { expect, it } from 'vitest';
import { useStore } from '@/lib/store';
import { ProjectRowItem } from '../project-row';
import { row, snapshotWith } from './fixtures';

it('a row right-clicked before the menus have arrived opens its menu once they have', async () => {
  const shown = row('a/p', { installed: true, runnable: true });
  act(() => useStore.setState({ snap: { ...snapshotWith([shown]), tools: { ready: true, missing: [] } } }));
  const ignore = () => undefined;
  render(
    <ProjectRowItem
      row={shown}
      name="p"
      owner="a"
      place={null}
      job={null}
      concern={null}
      selected={false}
      picked={false}
      tabbable
      folded={false}
      onClick={ignore}
      onKeyDown={ignore}
      onFocus={ignore}
    />,
  );
  const plain = screen.getByRole('button', { name: /p/ });
  fireEvent.contextMenu(plain, { clientX: 30, clientY: 20 });
  expect(await screen.findByRole('menuitem', { name: 'Uninstall…' })).toBeVisible();
});
