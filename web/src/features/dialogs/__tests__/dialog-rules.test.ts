import { describe, expect, it } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import type { ProbeClue, ProjectRow, View } from '@/lib/types/view';
import { bulkRows, rowsNeedingTrust } from '../confirm/bulk-dialog';
import { setupNeeds } from '../first-run/setup-needs';
import { fileReason, sizeInMb } from '../import/file-reason';
import { sourceLabel } from '../parts/source-label';
import { readPresetChoice } from '../saves/preset-dialog';
import { type SavesList, saveChoice, selectionAfterLoad } from '../saves/saves-list';

const clue = (vendor: ProbeClue['vendor'], kind: ProbeClue['kind'], detail: string = vendor): ProbeClue => ({ vendor, kind, detail });

describe('the reason line of an offered file', () => {
  it.each<[string, { extra?: boolean; clues: ProbeClue[] }, string]>([
    ['a companion file', { extra: true, clues: [clue('nvidia', 'dll')] }, 'Comes with the build (a launcher or scripts)'],
    ['no clues', { clues: [] }, 'Not tied to a card maker'],
    ['the heavier maker wins over the first clue', { clues: [clue('nvidia', 'name'), clue('amd', 'dll', 'amd_fidelityfx.dll')] }, 'Has AMD files (amd_fidelityfx.dll)'],
    ['equal weights for two makers', { clues: [clue('nvidia', 'key'), clue('amd', 'name')] }, 'Mentions more than one card maker'],
    ['clues add up per maker', { clues: [clue('amd', 'cargo'), clue('nvidia', 'name'), clue('nvidia', 'key', 'rtx')] }, 'Named for NVIDIA (nvidia)'],
    ['the first of the heaviest clues of the top maker', { clues: [clue('intel', 'text', 'xess notes'), clue('intel', 'cargo', 'xess'), clue('intel', 'cargo', 'arc')] }, 'Built with Intel support (xess)'],
    ['a program clue', { clues: [clue('nvidia', 'program', 'game.exe')] }, 'Its program uses NVIDIA files (game.exe)'],
    ['a text clue', { clues: [clue('amd', 'text', 'Radeon')] }, 'Its notes mention AMD (Radeon)'],
  ])('%s', (_name, file, expected) => {
    expect(fileReason({ extra: file.extra ?? false, clues: file.clues })).toBe(expected);
  });

  it.each([
    [500, 1],
    [1_048_576 * 2.4, 2],
    [1_048_576 * 2.5, 3],
    [41_943_040, 40],
  ])('%d bytes read as %d MB', (bytes, mb) => {
    expect(sizeInMb(bytes)).toBe(mb);
  });
});

function rowOf(snap: View, patch: Partial<ProjectRow>): ProjectRow {
  const base = snap.list.items[0] as ProjectRow;
  return { ...base, ...patch };
}

describe('the setup steps of a project', () => {
  const snap = scenarioSnapshot('state=fresh');
  it.each<[string, Partial<ProjectRow>, Partial<View>, { tools: boolean; files: boolean; ready: boolean }]>([
    ['a Git project not installed, nothing set up', { installed: false, kind: 'git', standalone: false }, {}, { tools: true, files: true, ready: false }],
    ['an installed Git project needs no tools', { installed: true, kind: 'git', standalone: false }, {}, { tools: false, files: true, ready: false }],
    ['a standalone download needs no step at all', { installed: false, kind: 'download', standalone: true }, {}, { tools: false, files: false, ready: true }],
    ['tools still being checked are not ready', { installed: false, kind: 'git', standalone: true }, { tools: null }, { tools: true, files: false, ready: false }],
    ['tools and files in place', { installed: false, kind: 'git', standalone: false }, { tools: { ready: true, missing: [] }, files: { ...snap.files, ok: true } }, { tools: true, files: true, ready: true }],
  ])('%s', (_name, row, view, expected) => {
    const needs = setupNeeds(rowOf(snap, row), { ...snap, ...view });
    expect({ tools: needs.tools, files: needs.files, ready: needs.ready }).toEqual(expected);
  });

  it('counts a running job without a project as the tools install', () => {
    const row = rowOf(snap, { installed: false, kind: 'git' });
    const job = (repo: string | null) => ({ ...snap, job: { ...snap.job, running: true, repo } });
    expect(setupNeeds(row, job(null)).toolsJobRunning).toBe(true);
    expect(setupNeeds(row, job('example/project')).toolsJobRunning).toBe(false);
  });
});

describe('trust before a first install', () => {
  it.each([
    [{ web_url: 'https://github.com/owner/name/', repo: 'owner/name' }, 'github.com/owner/name'],
    [{ web_url: 'HTTP://codeberg.org/a/b//', repo: 'a/b' }, 'codeberg.org/a/b'],
    [{ web_url: 'git.example.org/a/b', repo: 'a/b' }, 'git.example.org/a/b'],
    [{ web_url: '', repo: 'owner/name' }, 'owner/name'],
    [{ web_url: null, repo: 'owner/name' }, 'owner/name'],
  ])('the source label of %j is %s', (row, expected) => {
    expect(sourceLabel(row)).toBe(expected);
  });
});

describe('the bulk list', () => {
  const snap = scenarioSnapshot('');
  const repos = snap.list.items.map((row) => row.repo);

  it('keeps the snapshot order, not the order the projects were picked in', () => {
    const picked = [repos[3], repos[0], repos[2]] as string[];
    expect(bulkRows(snap, picked).map((row) => row.repo)).toEqual([repos[0], repos[2], repos[3]]);
  });

  it('asks trust only for a bulk install of untrusted, non-custom projects', () => {
    const rows = bulkRows(snap, repos.slice(0, 3));
    const custom = rows.map((row, index) => (index === 1 ? { ...row, custom: true } : row));
    expect(rowsNeedingTrust('install', custom, [repos[2] as string]).map((row) => row.repo)).toEqual([repos[0]]);
    expect(rowsNeedingTrust('update', custom, [])).toEqual([]);
  });
});

describe('the save selection and preset choice', () => {
  const entry = (title: string, kind: 'continue' | 'fresh' | 'copy' = 'copy', path: string | null = `saves/${title}`) => ({
    title, detail: '', kind, path, source: path,
  });
  const list = (hasCurrent: boolean): SavesList => ({
    has_current: hasCurrent,
    this_build: [entry('Continue', 'continue', null), entry('Start fresh', 'fresh', null), entry('Copy')],
    other_builds: [],
    favorites: [entry('Intro'), entry('Boss'), entry('Boss')],
  });

  it.each<[string, boolean, Parameters<typeof selectionAfterLoad>[1], number]>([
    ['a plain load with an active save', true, null, 0],
    ['a plain load without one', false, null, 1],
    ['a reload naming an entry picks its first match', true, { tab: 'favorites', title: 'Boss' }, 1],
    ['a reload naming no entry there', true, { tab: 'favorites', title: 'Gone' }, 0],
  ])('%s', (_name, hasCurrent, target, expected) => {
    expect(selectionAfterLoad(list(hasCurrent), target)).toBe(expected);
  });

  it('starts a copy from its folder, the others by kind alone', () => {
    expect(saveChoice(entry('Copy'))).toEqual({ kind: 'copy', path: 'saves/Copy' });
    expect(saveChoice(entry('Fresh', 'fresh', null))).toEqual({ kind: 'fresh' });
    expect(saveChoice(entry('Broken', 'copy', null))).toBeNull();
  });

  it.each<[unknown, number | null, number]>([
    [{ recommended: 1, options: [{ title: 'A', detail: '' }, { title: 'B', detail: '' }] }, 1, 2],
    [{ recommended: 5, options: [{ title: 'A', detail: '' }] }, null, 1],
    [{ recommended: null, options: 'nonsense' }, null, 0],
    [undefined, null, 0],
  ])('reads the choice %j', (choice, recommended, count) => {
    const read = readPresetChoice(choice);
    expect(read.recommended).toBe(recommended);
    expect(read.options).toHaveLength(count);
  });
});
