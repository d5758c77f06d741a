import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('@/lib/toast', () => ({ toast: toasts }));
const copied = vi.hoisted(() => ({ copyText: vi.fn<(text: string) => Promise<void>>() }));
vi.mock('@/lib/bridge', () => ({ inShell: () => false, windowLook: vi.fn(), copyText: copied.copyText }));

/** The panes and the theme engine as the page loads them, with the given storage. */
async function loadPanes(stored: Record<string, string> = {}) {
  vi.resetModules();
  localStorage.clear();
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
  return {
    ...(await import('@/lib/appearance')),
    ...(await import('../appearance-pane')),
    ...(await import('../background-pane')),
  };
}

const look = (id: string, name = `Look ${id}`) => ({
  id,
  name,
  base: 'dark',
  accent: '#2f7cf6',
  ground: '#101417',
  glass: 50,
  roundness: 100,
});
const threeLooks = { 'kelvoranth.themes': JSON.stringify({ active: 'a', custom: [look('a'), look('b'), look('c')] }) };

beforeEach(() => {
  toasts.success.mockReset();
  toasts.error.mockReset();
  copied.copyText.mockReset();
});
afterEach(() => localStorage.clear());

describe('appearance pane', () => {
  it('makes a new look from the current one, opens its editor and stores it', async () => {
    const { AppearancePane, themeEngine } = await loadPanes();
    const user = userEvent.setup();
    render(<AppearancePane platform="linux" />);
    expect(screen.queryByRole('textbox', { name: 'Name' })).toBeNull();
    await user.click(screen.getByRole('button', { name: 'New look' }));
    expect(screen.getByRole('textbox', { name: 'Name' })).toHaveValue('My look 1');
    expect(screen.getByRole('radio', { name: 'My look 1' })).toHaveAttribute('aria-checked', 'true');
    expect(screen.getByText('Linux has no system glass: this sets how see-through the panels are.')).toBeVisible();
    expect(themeEngine.getCurrentLook().spec).toMatchObject({ accent: '#cf2a7d', ground: '#0c0b10', glass: 60 });
    expect(JSON.parse(localStorage.getItem('kelvoranth.themes') as string).custom).toHaveLength(1);
  });

  it('offers no new look at three and says why', async () => {
    const { AppearancePane } = await loadPanes(threeLooks);
    render(<AppearancePane platform="windows" />);
    expect(screen.queryByRole('button', { name: 'New look' })).toBeNull();
    expect(screen.getByText('You have three looks of your own. Delete one to make another.')).toBeVisible();
    expect(screen.getByText(/Mica/)).toBeVisible();
  });

  it('switches the base to the other built-in ground and shows the effective ground in the picker', async () => {
    const { AppearancePane, themeEngine } = await loadPanes({
      'kelvoranth.themes': JSON.stringify({ active: 'a', custom: [{ ...look('a'), ground: '#ffffff' }] }),
    });
    const user = userEvent.setup();
    render(<AppearancePane platform="linux" />);
    expect(screen.getByLabelText('Pick a background colour')).toHaveValue('#333333');
    await user.click(within(screen.getByRole('radiogroup', { name: 'Base' })).getByRole('radio', { name: 'Light' }));
    expect(themeEngine.getCurrentLook().spec).toMatchObject({ base: 'light', ground: '#f5f4f7' });
    expect(document.documentElement).toHaveAttribute('data-theme', 'light');
    await user.click(screen.getByRole('button', { name: 'Delete' }));
    expect(themeEngine.getCurrentLook().builtIn).toBe('light');
  });

  it('copies the share code and reports a failed copy with its own text', async () => {
    const { AppearancePane, decodeShareCode } = await loadPanes({
      'kelvoranth.themes': JSON.stringify({ active: 'a', custom: [look('a', 'Mine')] }),
    });
    const user = userEvent.setup();
    render(<AppearancePane platform="linux" />);
    copied.copyText.mockResolvedValueOnce();
    await user.click(screen.getByRole('button', { name: 'Copy share code' }));
    expect(decodeShareCode(copied.copyText.mock.calls[0]?.[0] as string)).toMatchObject({ name: 'Mine', glass: 50 });
    expect(toasts.success).toHaveBeenCalledWith('Share code copied. Anyone can paste it under Import a look.');
    copied.copyText.mockRejectedValueOnce(new Error('The text could not be copied.'));
    await user.click(screen.getByRole('button', { name: 'Copy share code' }));
    expect(toasts.error).toHaveBeenCalledWith('The text could not be copied.');
  });

  it.each([
    ['a bad code keeps the text', {}, 'ZORNTHEME1:nonsense', 'error', "That isn't a Kelvoranth look code.", 'ZORNTHEME1:nonsense'],
    ['an empty field on Enter', {}, '', 'error', "That isn't a Kelvoranth look code.", ''],
    ['a good code with three looks', threeLooks, 'GOOD', 'error', 'You already have three looks of your own. Delete one first.', 'GOOD'],
    ['a good code', {}, 'GOOD', 'success', 'Added “Untitled”.', ''],
  ])('imports %s', async (_name, stored, typed, kind, message, left) => {
    const { AppearancePane, encodeShareCode, themeEngine } = await loadPanes(stored);
    const good = encodeShareCode({ name: '', base: 'light', accent: '#14a3a3', ground: '#ffffff', glass: 0, roundness: 150 });
    const text = typed === 'GOOD' ? good : typed;
    render(<AppearancePane platform="linux" />);
    const field = screen.getByRole('textbox', { name: 'Import a look' });
    fireEvent.change(field, { target: { value: text } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(kind === 'error' ? toasts.error : toasts.success).toHaveBeenCalledWith(message);
    expect(field).toHaveValue(left === 'GOOD' ? good : left);
    if (kind === 'success') {
      expect(themeEngine.getCurrentLook().spec).toMatchObject({ name: 'Untitled', base: 'light', glass: 0 });
      expect(document.documentElement).toHaveAttribute('data-flat');
    }
  });

  it('disables the Import button while the trimmed text is empty', async () => {
    const { AppearancePane } = await loadPanes();
    render(<AppearancePane platform="linux" />);
    const field = screen.getByRole('textbox', { name: 'Import a look' });
    fireEvent.change(field, { target: { value: '   ' } });
    expect(screen.getByRole('button', { name: 'Import' })).toBeDisabled();
  });
});

describe('library background pane', () => {
  it('turns shuffling off when a screenshot is picked, and back on with the switch', async () => {
    const { BackgroundPane } = await loadPanes({ 'kelvoranth.backdrop': 'shuffle' });
    const user = userEvent.setup();
    render(<BackgroundPane ownPictures={[]} />);
    const shuffle = screen.getByRole('switch', { name: 'Shuffle the library background on each launch' });
    expect(shuffle).toBeChecked();
    expect(screen.queryByRole('radio', { name: 'Old Harbour 1' })).toBeNull();
    await user.click(screen.getByRole('button', { name: /Show 138 screenshots/ }));
    await user.click(screen.getByRole('radio', { name: 'Old Harbour 1' }));
    expect(shuffle).not.toBeChecked();
    expect(screen.getByRole('radio', { name: 'Old Harbour 1' })).toHaveAttribute('aria-checked', 'true');
    expect(localStorage.getItem('kelvoranth.backdrop')).toBe('old-harbour-01');
    await user.click(shuffle);
    expect(localStorage.getItem('kelvoranth.backdrop')).toBe('shuffle');
    await user.click(shuffle);
    expect(localStorage.getItem('kelvoranth.backdrop')).toBe('hero-vista');
  });

  it('starts with the screenshots open only when one is chosen, and names own pictures', async () => {
    const { BackgroundPane } = await loadPanes({ 'kelvoranth.backdrop': 'sky-docks-02' });
    render(<BackgroundPane ownPictures={['/home/me/pics/a.png']} />);
    expect(screen.getByRole('button', { name: /Hide screenshots/ })).toHaveAttribute('aria-expanded', 'true');
    expect(screen.getByRole('radio', { name: 'Sky Docks 2' })).toHaveAttribute('tabindex', '0');
    expect(screen.getByText(/Your own background pictures are showing instead/)).toBeVisible();
  });
});
