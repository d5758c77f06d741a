import { describe, expect, it } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import type { ProjectRow } from '@/lib/types/view';
import { allRows, mergeSnapshot, takeLogCounts } from '../merge';
import { jobState, selectedProject, shownNames } from '../selectors';

function manyRows(count: number): ProjectRow[] {
  const template = scenarioSnapshot('').list.items[0]!;
  return Array.from({ length: count }, (_, index) => ({ ...template, repo: `someone/game-${index + 1}`, name: `Game ${index + 1}` }));
}

describe('shownNames', () => {
  const rows = manyRows(120);

  it.each([
    [0, 'Example project 01', 'example/project-01'],
    [8, 'Example project 09', 'example/project-09'],
    [100, 'Example project 101', 'example/project-101'],
  ])('numbers row %i in screenshot mode', (index, name, repo) => {
    expect(shownNames(rows[index]!, true, rows)).toEqual({ name, repo, owner: null, place: null });
  });

  it('numbers a row that is not in the list with 00 and shows real names outside screenshot mode', () => {
    const stranger = { ...rows[0]!, repo: 'nobody/here' };
    expect(shownNames(stranger, true, rows).repo).toBe('example/project-00');
    expect(shownNames(rows[5]!, false, rows)).toEqual({ name: 'Game 6', repo: 'someone/game-6', owner: rows[5]!.owner, place: null });
  });

  it('tells rows of one name apart by where each comes from, and only those', () => {
    const byLink = { ...rows[0]!, name: 'skyforge', repo: 'ssh://root@127.0.0.1/srv/skyforge.git' };
    const byScp = { ...rows[0]!, name: 'Skyforge ', repo: 'root@127.0.0.1:srv/skyforge.git' };
    const listed = [byLink, byScp, rows[1]!];
    expect(listed.map((row) => shownNames(row, false, listed).place)).toEqual(['127.0.0.1/srv/skyforge.git', '127.0.0.1:srv/skyforge.git', null]);
    // Screenshot mode numbers them apart already, and shows no link.
    expect(shownNames(byLink, true, listed).place).toBeNull();
  });

  it('shows a link without the password written into it', () => {
    const written = { ...rows[0]!, repo: 'http://user:secret@127.0.0.1/owner/game' };
    expect(shownNames(written, false, [written]).repo).toBe('http://127.0.0.1/owner/game');
  });
});

describe('selectors over snapshots', () => {
  it('lists the player’s own projects first and finds the selected one among them', () => {
    const snap = scenarioSnapshot('');
    const own = { ...snap.list.items[0]!, repo: 'me/own', custom: true };
    snap.custom = [own];
    snap.selected = 'me/own';
    expect(allRows(snap)[0]).toBe(own);
    expect(selectedProject(snap)).toBe(own);
    snap.selected = 'gone/away';
    expect(selectedProject(snap)).toBeNull();
  });

  it('hands out the same job state while only the log grows', () => {
    const old = scenarioSnapshot('?state=job');
    takeLogCounts(old);
    const fresh = scenarioSnapshot('?state=job');
    fresh.job.log_lines += 3;
    takeLogCounts(fresh);
    const merged = mergeSnapshot(old, fresh);
    expect(jobState(merged.job)).toBe(jobState(old.job));
    expect(jobState(old.job)).not.toHaveProperty('log_lines');

    const moved = scenarioSnapshot('?state=job');
    moved.job.stage = 'Warming up';
    takeLogCounts(moved);
    const changed = mergeSnapshot(old, moved);
    expect(jobState(changed.job)).not.toBe(jobState(old.job));
    expect(jobState(changed.job).stage).toBe('Warming up');
  });
});
