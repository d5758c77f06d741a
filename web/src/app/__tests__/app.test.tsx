import { render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { useStore } from '@/lib/store';
import { FIRST_LOAD_MS, firstSnapshotDrawn, loadWholePage } from './whole-page';
import { App } from '../app';

// Outside the shell the browser mock answers, so these run the page as a browser shows it.
describe('App', () => {
  // The browser mock and the updater's page load on first use; loaded here, each case waits
  // for the page alone.
  beforeAll(loadWholePage, FIRST_LOAD_MS);
  // Each case waits for a snapshot of its own window, not the one the case before it drew.
  beforeEach(() => useStore.setState({ snap: null }));
  afterEach(() => window.history.replaceState(null, '', '/'));

  it('shows the main frame with the product name from the first snapshot', async () => {
    render(<App />);
    await firstSnapshotDrawn(useStore);
    expect(screen.getByRole('heading', { level: 1, name: 'Kelvoranth' })).toBeVisible();
    expect(screen.getByRole('navigation', { name: 'Pages' })).toBeInTheDocument();
  });

  it('shows the updater page in the window that asks for it', async () => {
    window.history.replaceState(null, '', '/?view=updater');
    render(<App />);
    await firstSnapshotDrawn(useStore);
    // The mock's launcher is up to date, so the page says so and offers to check again.
    expect(screen.getByRole('heading', { level: 1, name: "The update didn't finish" })).toBeVisible();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeInTheDocument();
    expect(screen.queryByRole('navigation', { name: 'Pages' })).toBeNull();
  });
});
