import { act, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { PcPanel } from '@/features/library/tabs/overview/pc-panel';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { BenchComparison, ComparisonClass, ComparisonRow, ProjectRow } from '@/lib/types/view';
import { communityResult, hoursNote, levelLabel, mainRow, settingsLine, shownClass } from '../community/community-logic';
import { COMMUNITY_REPEAT_MS } from '../community/use-community';

const snap = scenarioSnapshot('');
const row = { ...(snap.list.items[1] as ProjectRow), installed: true };

function bucket(build: string, patch: Partial<ComparisonRow> = {}): ComparisonRow {
  return {
    build,
    yours: false,
    cfg: { rt: false, up: 'off', fg: false, run: null, os: null },
    gpu: 'RTX 4070 class',
    n: 12,
    pcs: 9,
    level: 'full',
    fps: { med: 48, iqr: [41, 55.25], p1: 31.5, n: 12 },
    hours: 20,
    crashes_per_hour: 0.123,
    mem: { ram_med: 9.1, ram_p90: null, vram_med: 6.2, vram_p90: null, vram_limit_share: 0.104 },
    tel: { ttff_med: 14, pcache_hit_med: 0.9, prefused_share: null, devrm_per_hour: null, dips_per_hour_med: null },
    kp: null,
    ...patch,
  };
}

function comparison(classes: ComparisonClass[], patch: Partial<BenchComparison> = {}): BenchComparison {
  return {
    status: 'ready',
    fetching: false,
    generated: '2026-01-01',
    threshold: { early: 3, accounts: 10, pcs: 6 },
    your_class: classes[0]?.gpu ?? null,
    matched: 'model',
    yours: 0,
    classes,
    ...patch,
  };
}

describe('community figures', () => {
  // Three builds, two with data, the player's own at level none.
  const three: ComparisonClass = {
    gpu: 'RTX 4070 class',
    rows: [
      bucket('git:1111111aaaa', { yours: true, level: 'none', fps: null, n: 1 }),
      bucket('git:2222222bbbb', { level: 'early', n: 4 }),
      bucket('git:3333333cccc'),
    ],
  };

  it('takes the first build with data when the player’s own has none', () => {
    expect(mainRow(three)?.build).toBe('git:2222222bbbb');
    const own = { ...three, rows: three.rows.map((entry, index) => (index === 0 ? { ...entry, level: 'full' } : entry)) };
    expect(mainRow(own)?.build).toBe('git:1111111aaaa');
  });

  it.each([
    ['a ready view', comparison([three]), 'git:2222222bbbb'],
    ['an aggregate not downloaded yet', comparison([three], { status: 'missing' }), null],
    ['no class of the player', comparison([three], { yours: null }), null],
    ['a class with no data at all', comparison([{ gpu: 'x', rows: [bucket('git:4', { level: 'none' })] }]), null],
  ])('community result of %s', (_, view, build) => {
    expect(communityResult(view, shownClass(view, null))?.build ?? null).toBe(build);
  });

  it('shows a picked class when the view has it, else the player’s own', () => {
    const other: ComparisonClass = { gpu: 'RX 6700 XT class', rows: [bucket('git:5')] };
    const view = comparison([three, other]);
    expect(shownClass(view, 'RX 6700 XT class')).toBe(other);
    expect(shownClass(view, 'gone class')).toBe(three);
  });

  it.each([
    [bucket('b', { level: 'full' }), 'Enough data', 'ok'],
    [bucket('b', { level: 'early', n: 1 }), 'Early data, 1 player', 'warn'],
    [bucket('b', { level: 'early', n: 4 }), 'Early data, 4 players', 'warn'],
    [bucket('b', { level: 'none' }), 'Not enough data yet', 'faint'],
  ])('level label %#', (entry, text, tone) => {
    expect(levelLabel(entry)).toEqual({ text, tone });
  });

  it.each([
    [{ rt: true, up: 'dlss-q', fg: false, run: null }, 'Settings: ray tracing, dlss-q'],
    [{ rt: false, up: 'off', fg: true, run: 'wine 9' }, 'Settings: no upscaler, frame generation, wine 9'],
    [{ rt: null, up: null, fg: null, run: null }, 'Settings: upscaler not known'],
  ])('settings line of %j', (cfg, text) => {
    expect(settingsLine(bucket('b', { cfg: { ...cfg, os: null } }))).toBe(text);
  });

  it.each([
    [null, null],
    [0.6, null],
    [1.4, 'over 1 hour'],
    [2.5, 'over 3 hours'],
  ])('%s hours of play give the note %j', (hours, note) => {
    expect(hoursNote(hours)).toBe(note);
  });
});

describe('community in the Your PC panel', () => {
  let sent: Action[] = [];
  let answer: (action: Action) => unknown = () => null;

  beforeEach(() => {
    sent = [];
    useStore.setState({
      snap: structuredClone(snap),
      screenshot: false,
      run: (async (action: Action) => {
        sent.push(action);
        return answer(action);
      }) as never,
    });
  });

  afterEach(() => vi.useRealTimers());

  const asked = () => sent.filter((action) => action.type === 'bench_community');

  it('asks at most nine times while the back end is still fetching, then keeps the last answer', async () => {
    vi.useFakeTimers();
    answer = () => comparison([], { fetching: true });
    render(<PcPanel row={row} />);
    for (let step = 0; step < 12; step += 1) {
      await act(async () => {
        await vi.advanceTimersByTimeAsync(COMMUNITY_REPEAT_MS);
      });
    }
    expect(asked()).toHaveLength(9);
    expect(asked()[0]).toEqual({ type: 'bench_community', repo: row.repo });
  });

  it('stops asking after a failed answer', async () => {
    vi.useFakeTimers();
    answer = () => undefined;
    render(<PcPanel row={row} />);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(COMMUNITY_REPEAT_MS * 3);
    });
    expect(asked()).toHaveLength(1);
  });

  it('lets a slow community median make the verdict slow and shows the figures', async () => {
    const slow: ComparisonClass = {
      gpu: 'RTX 4070 class',
      rows: [bucket('git:2222222bbbb', { yours: true, fps: { med: 18.5, iqr: [15, 21], p1: 9.2, n: 5 } })],
    };
    answer = () => comparison([slow], { matched: 'tier' });
    const view = render(<PcPanel row={row} />);
    expect(await screen.findByText('Your PC can run this, but slowly')).toBeInTheDocument();
    expect(screen.getByText('About 18.5 FPS on cards like yours')).toBeInTheDocument();
    const strip = screen.getByTestId('community-strip');
    expect([...strip.children].map((figure) => figure.textContent)).toEqual(['9.2 FPS1 % low', '0.1Crashes per hour', '6.2 GBMemory']);
    // With one class there is nothing to pick.
    expect(screen.queryByRole('combobox', { name: 'Other cards' })).toBeNull();

    act(() => within(view.container).getByRole('button', { name: 'Details' }).click());
    const section = screen.getByTestId('community-section');
    expect(within(section).getByText(/^12 players on 9 PCs\. Not enough players with your exact model yet/)).toBeInTheDocument();
    expect(within(section).getByText('0.12')).toBeInTheDocument();
    expect(within(section).getByText('over 20 hours')).toBeInTheDocument();
    expect(within(section).getByText("10 % reached the card's limit")).toBeInTheDocument();
    expect(within(section).getByText('(your build)', { exact: false })).toBeInTheDocument();
    expect(screen.getByText(/^The frame rate in the header is the tracker's\..*Updated 2026-01-01$/)).toBeInTheDocument();
  });

  it('names the build the numbers are from and lists builds with data in the build table', async () => {
    const three: ComparisonClass = {
      gpu: 'RTX 4070 class',
      rows: [
        bucket('git:1111111aaaa', { yours: true, level: 'none', fps: null }),
        bucket('git:2222222bbbb', { n: 7 }),
        bucket('git:3333333cccc', { n: 5, fps: null }),
      ],
    };
    answer = () => comparison([three, { gpu: 'RX 6700 XT class', rows: [] }]);
    const view = render(<PcPanel row={row} />);
    expect(await screen.findByRole('combobox', { name: 'Other cards' })).toHaveTextContent('RTX 4070 class');
    act(() => within(view.container).getByRole('button', { name: 'Details' }).click());
    const section = screen.getByTestId('community-section');
    expect(within(section).getByText(/^These numbers are from/)).toHaveTextContent('These numbers are from 2222222, not the build you have.');
    const lines = within(within(section).getByRole('table')).getAllByRole('row').slice(1);
    expect(lines.map((line) => [...line.children].map((cell) => cell.textContent))).toEqual([
      ['2222222', '7', '48', '31.5'],
      ['3333333', '5', '–', '–'],
    ]);
  });

  it('keeps builds out of the section in screenshot mode', async () => {
    useStore.setState({ screenshot: true });
    answer = () => comparison([{ gpu: 'RTX 4070 class', rows: [bucket('git:2222222bbbb', { yours: true })] }]);
    const view = render(<PcPanel row={row} />);
    await screen.findByText('About 48 FPS on cards like yours');
    act(() => within(view.container).getByRole('button', { name: 'Details' }).click());
    expect(screen.getByTestId('community-section')).not.toHaveTextContent('Commits covered');
  });
});
