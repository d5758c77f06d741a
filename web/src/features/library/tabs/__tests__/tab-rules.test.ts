import { describe, expect, it } from 'vitest';
import { t } from '@/i18n';
import type { RatingLevel } from '@/lib/compat';
import type { GraphicsSettings, LaunchPreset } from '@/lib/types/view';
import { codeHostBase, codeHostLinks } from '../changes/code-host-links';
import { listedCommits, notesErrorKey, notesFor } from '../changes/update-notes';
import { presetHint } from '@/components/graphics-choices';
import { type Addon, addonLocked, addonStatus } from '../launch/addon-rules';
import { DETECTED, presetChoices, presetToApply, shownChoice, usablePresets } from '../launch/preset-choices';
import { aboutText } from '../overview/about-text';
import { cleanCpuName } from '../overview/cpu-name';
import { pcVerdict } from '../overview/pc-verdict';

describe('processor names', () => {
  it.each([
    ['AMD Ryzen 7 5800X 8-Core Processor', 'AMD Ryzen 7 5800X'],
    ['Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz', 'Intel Core i7-9700K'],
    ['12th Gen Intel(R) Core(TM) i7-12700H', 'Intel Core i7-12700H'],
    ['AMD Ryzen 9 7950X3D 16-Core Processor  ', 'AMD Ryzen 9 7950X3D'],
    ['Intel(r) Xeon(tm) cpu E5-2680 v4 (c)', 'Intel Xeon E5-2680 v4'],
    // Only the first generation word and core count go: a second one is part of the name.
    ['11th Gen 4-Core Thing 8-Core 2nd Gen', 'Thing 8-Core 2nd Gen'],
    // Whole words only: "CPUs" and "Processors" are not the filler words.
    ['Apple M2 Processors CPUs', 'Apple M2 Processors CPUs'],
    // Nothing left: the uncleaned text.
    ['CPU @ 2.0GHz', 'CPU @ 2.0GHz'],
  ])('%s → %s', (raw, shown) => {
    expect(cleanCpuName(raw)).toBe(shown);
  });
});

describe('PC verdict', () => {
  it.each<[RatingLevel, number | null, string, RatingLevel]>([
    ['concern', 60, 'concern', 'concern'],
    ['concern', null, 'concern', 'concern'],
    ['unknown', null, 'unknown', 'unknown'],
    ['unknown', 30, 'good', 'good'],
    ['unknown', 12, 'slow', 'close'],
    ['good', 18.5, 'slow', 'close'],
    ['good', 20, 'good', 'good'],
    ['close', 45, 'close', 'close'],
    ['close', null, 'close', 'close'],
    ['good', null, 'good', 'good'],
  ])('%s with %s FPS reads %s (%s mark)', (level, fps, key, shown) => {
    expect(pcVerdict(level, fps)).toEqual({ key, level: shown });
  });

  it('says the good-but-slow verdict in words', () => {
    expect(t(`library.pc.verdict.${pcVerdict('good', 18.5).key}`)).toBe('Your PC can run this, but slowly');
  });
});

describe('code-host links', () => {
  const row = (web_url: string | null, built: string | null = null, update: string | null = null) => ({
    kind: 'git',
    web_url,
    built,
    update,
    listing: { id: null, nuked: null, mirror: null, tier: null, stars: null, commits7d: null },
  });

  it.each([
    ['https://github.com/owner/name', 'https://github.com/owner/name'],
    ['https://github.com/owner/name.git/', 'https://github.com/owner/name'],
    ['https://github.com/owner/name/', 'https://github.com/owner/name'],
    ['https://GITHUB.com/o.w_n-er/na.me', 'https://github.com/o.w_n-er/na.me'],
    ['https://github.com/owner/name?tab=readme', null],
    ['https://github.com/owner/name?', null],
    ['https://github.com/owner/name#readme', null],
    ['https://user@github.com/owner/name', null],
    ['https://user:secret@github.com/owner/name', null],
    ['https://github.com/owner/name/tree', null],
    ['https://github.com/owner', null],
    ['http://github.com/owner/name', null],
    ['https://github.com:8443/owner/name', null],
    ['https://gitlab.com/owner/name', null],
    ['https://github.com.evil.example/owner/name', null],
    ['https://github.com/own%20er/name', null],
    ['not a link', null],
  ])('%s → %s', (link, base) => {
    expect(codeHostBase(link)).toBe(base);
  });

  it('compares two different commits only, and links nothing for other kinds or taken-down projects', () => {
    const url = 'https://github.com/owner/name';
    expect(codeHostLinks(row(url, 'abc1234', 'DEF5678ab'))).toEqual({
      releases: `${url}/releases`,
      compare: `${url}/compare/abc1234...DEF5678ab`,
    });
    expect(codeHostLinks(row(url, 'v1.4.0', 'v1.5.0'))).toEqual({ releases: `${url}/releases`, compare: null });
    expect(codeHostLinks(row(url, 'abc1234', 'abc1234'))?.compare).toBeNull();
    expect(codeHostLinks(row(url, 'abc123', 'def4567'))?.compare).toBeNull();
    expect(codeHostLinks(row(url, null, 'def4567'))?.compare).toBeNull();
    expect(codeHostLinks({ ...row(url), kind: 'zip' })).toBeNull();
    expect(codeHostLinks({ ...row(url), listing: { ...row(url).listing, nuked: 'Taken down.' } })).toBeNull();
    expect(codeHostLinks(row('https://github.com/owner/name/extra'))).toBeNull();
  });
});

describe('the write-up under About', () => {
  const shown = (summary: string, kind = 'git', screenshot = false) => {
    const about = aboutText({ summary, kind }, screenshot);
    return 'key' in about ? t(about.key) : about.text;
  };

  it.each([
    ['Fast build. Runs well on old cards.', 'Runs well on old cards.'],
    // One sentence: the hero shows it and About shows it whole.
    ['Just one sentence.', 'Just one sentence.'],
    ['  No full stop at all  ', 'No full stop at all'],
    ['e.g. lower case after a stop. Then more.', 'Then more.'],
    [`${'Long '.repeat(40)}sentence. Second.`, `${'Long '.repeat(40)}sentence. Second.`],
  ])('%s → %s', (summary, text) => {
    expect(shown(summary)).toBe(text);
  });

  it('falls back by kind, and hides the write-up in screenshot mode', () => {
    expect(shown('', 'zip')).toBe('A prebuilt build you imported from a ZIP.');
    expect(shown(' ', 'local')).toBe('A build from a folder on this PC.');
    expect(shown('', 'git')).toBe('The tracker has no write-up for this build yet.');
    expect(shown('Some. Text.', 'git', true)).toBe('Project description hidden.');
  });
});

describe('graphics preset hint', () => {
  const graphics: GraphicsSettings = {
    series_s: true,
    render_scale: 0.6,
    fix_8gb: true,
    bright_shadows: true,
    fullscreen: false,
    output: 'Default',
    memory: 'Normal',
  };

  it('names the matched preset, or the render scale when none matches, then the recommendation', () => {
    expect(presetHint(graphics, 'fast', t)).toBe('Render scale 60% Recommended for this PC: Fast.');
    expect(presetHint({ ...graphics, render_scale: 0.75 }, 'balanced', t)).toBe(
      'Series S at three quarters, fit to your screen Recommended for this PC.',
    );
    expect(presetHint({ ...graphics, render_scale: 0.75 }, 'fast', t)).toBe(
      'Series S at three quarters, fit to your screen Recommended for this PC: Fast.',
    );
  });
});

describe('add-on rows', () => {
  const addon = (patch: Partial<Addon>): Addon => ({
    id: 'hd',
    name: 'HD',
    summary: '',
    warning: '',
    source: '',
    source_url: null,
    guide_url: null,
    base: 'abc1234',
    switches: [],
    on: false,
    fits: true,
    ...patch,
  });

  it.each<[string, Partial<Addon>, boolean, string | null]>([
    ['on wins over everything', { on: true, fits: false }, false, 'library.addons.on'],
    ['not installed', { fits: true }, false, 'library.addons.needsInstall'],
    ['fit unknown', { fits: null }, true, null],
    ['fits', { fits: true }, true, 'library.addons.fits'],
    ['fits, no base', { fits: true, base: '' }, true, null],
    ['does not fit, with a guide', { fits: false, guide_url: 'https://example.com/g' }, true, 'library.addons.notFit'],
    ['does not fit, no guide', { fits: false }, true, 'library.addons.notFitNoGuide'],
  ])('status: %s', (_name, patch, installed, key) => {
    expect(addonStatus(addon(patch), installed)?.key ?? null).toBe(key);
  });

  it.each<[string, Partial<Addon>, boolean, boolean, boolean, boolean]>([
    ['off and fitting', { fits: true }, true, false, false, false],
    ['off and not fitting', { fits: false }, true, false, false, true],
    ['off, not installed', { fits: null }, false, false, false, true],
    ['off, fit unknown', { fits: null }, true, false, false, false],
    ['on and not fitting can be turned off', { on: true, fits: false }, true, false, false, false],
    ['on while a build runs', { on: true }, true, true, false, true],
    ['while another add-on applies', { fits: true }, true, false, true, true],
  ])('switch lock: %s', (_name, patch, installed, running, applying, locked) => {
    expect(addonLocked(addon(patch), installed, running, applying)).toBe(locked);
  });
});

describe('preset choices', () => {
  const preset = (name: string, switches: string | null): LaunchPreset => ({ name, args: '', switches, script_options: null });
  const saved = [preset('Quiet', 'A=1'), preset('Args only', null)];

  it('puts the detected script first and shows the chosen value, else the first choice', () => {
    const choices = presetChoices(saved, 'launch.ps1');
    expect(choices.map((choice) => choice.value)).toEqual([DETECTED, 'Quiet', 'Args only']);
    expect(shownChoice('', choices)).toBe(DETECTED);
    expect(shownChoice('Quiet', choices)).toBe('Quiet');
    expect(shownChoice('Gone', choices)).toBe(DETECTED);
    expect(shownChoice('', presetChoices(saved, null))).toBe('Quiet');
    expect(shownChoice('', presetChoices([], null))).toBe('');
  });

  it('applies the detected script as null and a named preset by name', () => {
    expect(presetToApply(shownChoice('', presetChoices([], 'launch.ps1')))).toBeNull();
    expect(presetToApply('Quiet')).toBe('Quiet');
  });

  it('offers standalone programs only the presets without switches', () => {
    expect(usablePresets(saved, true).map((p) => p.name)).toEqual(['Args only']);
    expect(usablePresets(saved, false)).toHaveLength(2);
  });
});

describe('update notes', () => {
  const notes = {
    base: 'aaaaaaa',
    head: 'bbbbbbb',
    url: '',
    total: 3,
    files: 1,
    partial: false,
    category: 'other',
    commits: [
      { sha: '1', title: 'One', parent_count: 1 },
      { sha: '2', title: 'Merge', parent_count: 2 },
    ],
  };

  it('takes notes only for the installed and offered commits', () => {
    expect(notesFor(notes, 'aaaaaaa', 'bbbbbbb')).toBe(notes);
    expect(notesFor(notes, 'aaaaaaa', 'ccccccc')).toBeNull();
    expect(notesFor(notes, null, 'bbbbbbb')).toBeNull();
  });

  it('maps the four codes to their sentences and every other text to the general one', () => {
    expect(t(notesErrorKey('rateLimit'))).toBe('GitHub request limit reached. Try again in 15 minutes.');
    expect(t(notesErrorKey('diverged'))).toMatch(/^History diverged/);
    expect(t(notesErrorKey('This action is not available yet.'))).toBe('Could not load changes. Try again in 15 minutes.');
  });

  it('leaves merge commits out unless asked', () => {
    expect(listedCommits(notes.commits, false).map((c) => c.sha)).toEqual(['1']);
    expect(listedCommits(notes.commits, true)).toHaveLength(2);
  });
});
