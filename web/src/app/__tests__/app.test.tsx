import { render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { App } from '../app';

// Outside the shell the browser mock answers, so these run the page as a browser shows it.
describe('App', () => {
  afterEach(() => window.history.replaceState(null, '', '/'));

  it('shows the main frame with the product name from the first snapshot', async () => {
    render(<App />);
    expect(await screen.findByRole('heading', { level: 1, name: 'Kelvoranth' })).toBeVisible();
    expect(screen.getByRole('navigation', { name: 'Pages' })).toBeInTheDocument();
  });

  it('shows the updater page in the window that asks for it', async () => {
    window.history.replaceState(null, '', '/?view=updater');
    render(<App />);
    // The mock's launcher is up to date, so the page says so and offers to check again.
    expect(await screen.findByRole('heading', { level: 1, name: "The update didn't finish" })).toBeVisible();
    expect(screen.getByRole('button', { name: 'Try again' })).toBeInTheDocument();
    expect(screen.queryByRole('navigation', { name: 'Pages' })).toBeNull();
  });
});
