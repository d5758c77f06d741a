import { describe, expect, it } from 'vitest';
import type { GraphicsSettings, PcProfile, ProjectRow } from '@/lib/types/view';
import { applyPreset, matchPreset, recommendedPreset } from '../presets';
import { applySpecOverrides } from '../profile';
import { rateProject } from '../rating';
import { maskUserPath, outputLabel, roundFps, shortCommit, stageLabel } from '../labels';
import { formatGb, memoryLevel } from '../memory';

type Rated = Pick<ProjectRow, 'gpu' | 'reported' | 'commit_short'>;

const row = (over: Partial<Rated> = {}): Rated => ({
  gpu: [],
  reported: { ram_gb: null, vram_gb: null, commit_gb: null },
  commit_short: null,
  ...over,
});

const pc = (vendor: string | null, over: Partial<PcProfile> = {}): PcProfile => ({
  gpus: vendor ? [{ name: `${vendor} Example Card`, vendor, vram_gb: 8 }] : [],
  ram_gb: 32,
  cpu: null,
  cpu_cores: null,
  translated: false,
  commit_limit_gb: null,
  commit_used_gb: null,
  os_version: null,
  ...over,
});

describe('rateProject', () => {
  it('names the card as the concern for a project made for another maker', () => {
    const rating = rateProject(row({ gpu: ['nvidia'] }), pc('AMD'));
    expect(rating.gpu.level).toBe('concern');
    expect(rating.level).toBe('concern');
    expect(rating.warning).toBe('Made for nvidia cards, not AMD');
    expect(rating.headline).toBe('Made for nvidia: it may not start, or run slowly, on your card.');
    expect(rating.gpu.value).toBe('Example Card');
  });

  it.each([
    ['Intel', ['nvidia']],
    ['Apple', ['amd']],
    ['NVIDIA', []],
  ])('cannot judge the card for a %s card and makers %j', (vendor, gpu) => {
    expect(rateProject(row({ gpu }), pc(vendor)).gpu.level).toBe('unknown');
  });

  it('calls a card of the named maker a match, in any case', () => {
    const rating = rateProject(row({ gpu: ['Nvidia', 'amd'] }), pc('NVIDIA'));
    expect(rating.gpu).toMatchObject({ level: 'good', note: 'Made for NVIDIA cards, like yours' });
    expect(rating).toMatchObject({ level: 'good', warning: null, headline: 'A good match for your PC, from what its author reported.' });
  });

  it.each([
    [15.5, 16, 'good', 'Above the 16 GB the author reported'],
    [13, 16, 'close', 'Close to the 16 GB the author reported'],
    [12, 16, 'concern', 'Below the 16 GB the author reported'],
    [0, 16, 'unknown', 'The author reported about 16 GB'],
    [12, null, 'unknown', 'No usage reported'],
  ])('rates %s GB of system memory against %s reported as %s', (have, reported, level, note) => {
    const rating = rateProject(row({ reported: { ram_gb: reported, vram_gb: null, commit_gb: null } }), pc(null, { ram_gb: have }));
    expect(rating.ram).toMatchObject({ level, note });
  });

  it('warns about the first concern in order and explains the overall level', () => {
    const memory = rateProject(row({ reported: { ram_gb: 24, vram_gb: 12, commit_gb: null } }), pc('NVIDIA', { ram_gb: 16 }));
    expect(memory.level).toBe('concern');
    expect(memory.warning).toBe("Used 24 GB of memory on the author's PC; yours has 16 GB");
    expect(memory.headline).toBe("It may run slowly on your PC: it used more memory on the author's.");

    const close = rateProject(row({ reported: { ram_gb: 36, vram_gb: null, commit_gb: null } }), pc(null, { ram_gb: 32 }));
    expect(close.level).toBe('close');
    expect(close.warning).toBe("Close to your PC's limits: it may run a little slower");

    const commit = rateProject(
      row({ reported: { ram_gb: null, vram_gb: null, commit_gb: 40.5 }, commit_short: true }),
      pc(null, { commit_limit_gb: 34 }),
    );
    expect(commit.commit).toMatchObject({
      level: 'concern',
      value: '34 GB',
      note: 'Below the 40.5 GB peak commit the author reported, plus a safety margin',
    });
    expect(commit.warning).toBe("Peak commit of 40.5 GB on the author's PC; this PC's commit limit is 34 GB");

    expect(rateProject(row(), null)).toMatchObject({
      level: 'unknown',
      warning: null,
      headline: 'Not enough is known yet to compare it with your PC.',
    });
  });

  it('sees a manual video memory figure on a PC without a detected card as an Other card', () => {
    const profile = applySpecOverrides(pc(null), { spec_ram_gb: null, spec_vram_gb: 6 });
    expect(profile?.gpus).toEqual([{ name: '', vendor: 'Other', vram_gb: 6 }]);
    const rating = rateProject(row({ gpu: ['nvidia'], reported: { ram_gb: null, vram_gb: 6, commit_gb: null } }), profile);
    expect(rating.gpu.level).toBe('unknown');
    expect(rating.vram.level).toBe('good');
  });
});

describe('applySpecOverrides', () => {
  it('keeps the profile itself without manual figures and replaces only what is set', () => {
    const profile = pc('AMD', { ram_gb: 16 });
    expect(applySpecOverrides(profile, { spec_ram_gb: null, spec_vram_gb: null })).toBe(profile);
    expect(applySpecOverrides(null, { spec_ram_gb: null, spec_vram_gb: null })).toBeNull();
    const ram = applySpecOverrides(profile, { spec_ram_gb: 64, spec_vram_gb: null });
    expect(ram).toMatchObject({ ram_gb: 64, gpus: profile.gpus });
    expect(applySpecOverrides(null, { spec_ram_gb: 8, spec_vram_gb: null })).toMatchObject({ ram_gb: 8, gpus: [] });
  });
});

describe('graphics presets', () => {
  const graphics = (over: Partial<GraphicsSettings>): GraphicsSettings => ({
    series_s: true,
    render_scale: 0.5,
    fix_8gb: true,
    bright_shadows: false,
    fullscreen: false,
    output: 'Default',
    memory: 'Normal',
    ...over,
  });

  it.each([
    [{ render_scale: 0.74, output: 'Screen' as const }, 'balanced'],
    [{ render_scale: 0.7, output: 'Screen' as const }, null],
    [{ render_scale: 0.5, memory: 'Light' as const }, 'fast'],
    [{ series_s: false, render_scale: 0.3, output: 'Screen' as const }, 'best'],
    [{ series_s: false, render_scale: 1, output: 'Default' as const }, null],
  ])('matches %j to %s', (over, id) => {
    expect(matchPreset(graphics(over))).toBe(id);
  });

  it('sets exactly the four preset values', () => {
    const before = graphics({ fix_8gb: false, bright_shadows: true, fullscreen: true });
    expect(applyPreset(before, 'best')).toEqual({ ...before, series_s: false, render_scale: 1, output: 'Screen', memory: 'Normal' });
  });

  it.each([
    [8, 32, 'fast'],
    [12, null, 'balanced'],
    [null, 16, 'fast'],
    [null, null, 'balanced'],
  ])('recommends for a %s GB card and %s GB of memory: %s', (vram, ram, want) => {
    const profile = pc(vram === null ? null : 'NVIDIA', { ram_gb: ram });
    if (vram !== null) profile.gpus[0]!.vram_gb = vram;
    expect(recommendedPreset(profile)).toBe(want);
  });
});

describe('labels and formats', () => {
  it.each([
    ['downloading', 'Cloning', 'Downloading'],
    ['update_failed', 'Update failed: x', 'Update failed'],
    ['linking', 'Linking the example', 'Linking the example'],
  ])('stageLabel(%s)', (kind, stage, want) => {
    expect(stageLabel(kind, stage)).toBe(want);
  });

  it.each([
    ['Default', 'Game default'],
    ['Screen', 'Fit screen (16:9)'],
    ['P936', '936p'],
    ['P2160', '2160p (4K)'],
  ] as const)('outputLabel(%s)', (value, want) => {
    expect(outputLabel(value)).toBe(want);
  });

  it.each([
    ['C:\\Users\\ann\\Games', 'C:\\Users\\...\\Games'],
    ['d:\\USERS\\Bob Smith\\x', 'd:\\USERS\\...\\x'],
    ['/home/ann/Games/x', '/user/.../Games/x'],
    ['/Users/ann', '/user/...'],
    ['/opt/games', '/opt/games'],
    ['C:\\Games\\Users\\ann', 'C:\\Games\\Users\\ann'],
  ])('maskUserPath(%s)', (path, want) => {
    expect(maskUserPath(path)).toBe(want);
  });

  it('rounds frame rates from half a frame up, shortens commits and spells gigabytes', () => {
    expect([0.49, 0.5, 59.5, null].map((fps) => roundFps({ fps }))).toEqual([null, 1, 60, null]);
    expect([shortCommit('0123456789abcdef'), shortCommit(''), shortCommit(null)]).toEqual(['0123456', null, null]);
    expect([formatGb(16), formatGb(15.25), formatGb(0.5)]).toEqual(['16 GB', '15.3 GB', '0.5 GB']);
    expect([memoryLevel(15.2, 16), memoryLevel(12.8, 16), memoryLevel(12.7, 16)]).toEqual(['good', 'close', 'concern']);
  });
});
