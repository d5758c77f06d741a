import { fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import type { ProjectRow, SessionRecord } from '@/lib/types/view';
import { PlayReport } from '../report/play-report';
import { shareDialog } from '../share/share-store';
import { BUILD_B, emptyTel, fpsOf, session } from './sessions';

const base = scenarioSnapshot('').list.items[1] as ProjectRow;

function show(...sessions: SessionRecord[]) {
  return render(<PlayReport row={{ ...base, sessions }} />);
}

const cards = () => screen.queryAllByTestId('session-card');

beforeEach(() => shareDialog.setState({ target: null }));

describe('play report', () => {
  it('says so when nothing was recorded', () => {
    show();
    expect(screen.getByText('No sessions yet. Each time you play this build, its report shows here.')).toBeInTheDocument();
    expect(cards()).toHaveLength(0);
  });

  it('lists sessions newest first with only the newest open, and toggles a card', () => {
    show(session({ at: 100, len: 95, exit: 'crash' }), session({ at: 200, exit: 'stopped' }));
    const [newest, older] = cards();
    expect(within(newest!).getByText('Stopped from the launcher')).toBeInTheDocument();
    expect(within(older!).getByText('Crashed')).toHaveClass('text-bad');
    expect(within(older!).getByText('2 min')).toBeInTheDocument();
    expect(within(newest!).getByRole('button', { name: /^Hide details: / })).toHaveAttribute('aria-expanded', 'true');
    fireEvent.click(within(older!).getByRole('button', { name: /^Details: / }));
    expect(within(older!).getByText('Diagnostics')).toBeInTheDocument();
  });

  it('shares a session with a build and explains why one without cannot be shared', () => {
    show(session({ at: 100, b: null }), session({ at: 200 }));
    const [newest, older] = cards();
    expect(within(newest!).getByText('aaaaaaa')).toHaveClass('font-mono');
    fireEvent.click(within(newest!).getByRole('button', { name: /^Share this session…: / }));
    expect(shareDialog.getState().target).toEqual({ repo: base.repo, at: 200 });
    // The reason is the mark's description, and the mark is no Tab stop that would do nothing.
    const unknown = within(older!).getByText('Build not recorded');
    expect(unknown).toHaveAccessibleDescription("This session's build wasn't recorded (an older ZIP import, say), so it can't be shared.");
    expect(unknown).not.toHaveAttribute('tabindex');
    expect(within(older!).queryByRole('button', { name: /^Share this session…: / })).toBeNull();
  });

  it.each([
    ['four figures that read alike collapse into the average', fpsOf(59.96, 60, 60.04, 59.95), ['Average']],
    ['different figures show all four', fpsOf(57.8, 59.1, 48.2, 41.7), ['Average', 'Median', '5 % low', '1 % low']],
  ])('%s', (_, fps, labels) => {
    show(session({ fps }));
    const figures = screen.getAllByRole('term').map((term) => term.textContent);
    expect(figures).toEqual(labels);
  });

  it('draws only the bands with time in them, in band order, as wide as their share', () => {
    show(session({ fps: fpsOf(40, 40, 30, 20, [0, 70, 25, 0, 0, 5]) }));
    const bar = screen.getByRole('img', { name: 'Time in each band' });
    expect([...bar.children].map((part) => (part as HTMLElement).style.width)).toEqual(['70%', '25%', '5%']);
    expect(bar.lastElementChild).toHaveClass('bg-bad');
    expect(screen.getByText('Under 5 (freezes)')).toBeInTheDocument();
    expect(screen.queryByText('60 and up')).toBeNull();
    expect(screen.getByText(/^900 readings, after the first 2 minutes · Lows here/)).toBeInTheDocument();
  });

  it('reads a build without frame-rate readings as not measured', () => {
    show(session({ fps: null }));
    expect(screen.getByText('Frame rate not measured: this build prints no frame-rate readings.')).toBeInTheDocument();
  });

  it.each([
    ['telemetry of nothing but nulls', { ...emptyTel }, ['This build reports none of these.'], ['Dips below half the median']],
    [
      'zero trouble counts',
      { ...emptyTel, prefused: 0, prej: 0, mguard: 0, devrm: 0, dips: 0 },
      ['No refused pipelines, cache rejections, memory-guard warnings or driver resets.', 'Dips below half the median'],
      ['Driver resets', 'This build reports none of these.'],
    ],
    [
      'trouble above 0 and a cache',
      { ...emptyTel, prefused: 2, devrm: 0, pmade: 30, ploaded: 10, ttff: 12.2, rv: 'vk 1.3' },
      ['Pipelines refused (out of memory)', '25 %', '10 of 40 pipelines from the cache', '12 s', 'vk 1.3'],
      ['No refused pipelines, cache rejections, memory-guard warnings or driver resets.', 'Driver resets'],
    ],
  ])('details with %s', (_, tel, present, absent) => {
    show(session({ tel }));
    for (const text of present) expect(screen.getByText(text)).toBeInTheDocument();
    for (const text of absent) expect(screen.queryByText(text)).toBeNull();
  });

  it('shows memory and diagnostics as the back end gave them', () => {
    show(
      session({
        mem: { ram: 9.44, vram: 0, vlim: true },
        diag: { kp: ['dx12-tdr'], fix: [], agi: '1.614.1', sw: 3 },
      }),
    );
    expect(screen.getByText('9.4 GB')).toBeInTheDocument();
    // A video-memory reading of 0 is no reading on the card.
    expect(screen.queryByText('Peak video memory')).toBeNull();
    expect(screen.getByText('Yes')).toHaveClass('text-warn');
    expect(screen.getByText('dx12-tdr')).toBeInTheDocument();
    expect(screen.queryByText('Fixes applied')).toBeNull();
    expect(screen.getByText('3 switches set by the launcher')).toBeInTheDocument();
  });

  it('shows no peak RAM for a session whose memory was not read (a 0), rather than "0 GB"', () => {
    show(session({ mem: { ram: 0, vram: 2, vlim: false } }));
    expect(screen.queryByText('Peak RAM of the game')).toBeNull();
    expect(screen.getByText('Peak video memory')).toBeInTheDocument();
  });
});

describe('build comparison', () => {
  const table = () => screen.queryByRole('table');

  it('compares nothing while every session ran the same build', () => {
    show(session({ at: 100 }), session({ at: 200 }));
    expect(screen.queryByText('This build vs your last one')).toBeNull();
  });

  it('compares with the newest older session on another build, skipping unrecorded ones', () => {
    show(
      session({ at: 100, b: BUILD_B, fps: fpsOf(40, 41, 30, 22.5), len: 600, exit: 'crash', mem: { ram: 8, vram: 0, vlim: false } }),
      session({ at: 150, b: null }),
      session({ at: 200, fps: fpsOf(50, 52, 40, 30), len: 1800, mem: { ram: 9.5, vram: null, vlim: false } }),
      session({ at: 300, fps: fpsOf(55, 58, 40, 33), len: 3570, mem: { ram: 10, vram: null, vlim: false } }),
    );
    expect(screen.getByText('This build vs your last one')).toBeInTheDocument();
    const rows = within(table()!).getAllByRole('row').slice(1).map((row) => [...row.children].map((cell) => cell.textContent));
    expect(rows).toEqual([
      ['Median', '41 FPS', '58 FPS'],
      ['1 % low', '22.5 FPS', '33 FPS'],
      ['Length', '10 min', '1 h 0 min'],
      ['Peak RAM of the game', '8 GB', '10 GB'],
      // Here 0 is a reading, and the missing one reads as not known.
      ['Peak video memory', '0 GB', 'Not known'],
      ['How it ended', 'Crashed', 'Closed normally'],
    ]);
  });

  it('needs the newest session to have a recorded build', () => {
    show(session({ at: 100, b: BUILD_B }), session({ at: 200, b: null }));
    expect(table()).toBeNull();
  });
});
