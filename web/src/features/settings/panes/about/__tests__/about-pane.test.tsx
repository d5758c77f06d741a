import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import { AboutPane } from '../about-pane';

const opened = vi.hoisted(() => ({ urls: [] as string[] }));
vi.mock('@/lib/bridge', async (original) => ({
  ...(await original<typeof import('@/lib/bridge')>()),
  openExternal: async (url: string) => void opened.urls.push(url),
}));

describe('about pane', () => {
  it('names the maker, opens its site and the source, and reads the legal notice', () => {
    const snap = scenarioSnapshot('');
    const brand = { ...snap.brand, name: 'Kelvoranth', team: 'Example team', site: 'https://site.invalid/', site_label: 'site.invalid', source: 'https://code.invalid/k' };
    useStore.setState({ snap: { ...snap, brand }, dialog: null });
    render(<AboutPane />);
    expect(screen.getByText('Kelvoranth by the Example team')).toBeVisible();
    expect(screen.getByText(/GPL-3\.0-or-later/)).toBeVisible();
    fireEvent.click(screen.getByRole('button', { name: 'site.invalid' }));
    fireEvent.click(screen.getByRole('button', { name: 'Source code' }));
    expect(opened.urls).toEqual(['https://site.invalid/', 'https://code.invalid/k']);
    fireEvent.click(screen.getByRole('button', { name: 'Read' }));
    expect(useStore.getState().dialog).toEqual({ kind: 'notice' });
  });
});
