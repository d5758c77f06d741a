import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import type { ProjectRow, View } from '@/lib/types/view';

/** A listed row with every field at a plain default; tests set what they look at. */
export function row(repo: string, patch: Partial<ProjectRow> = {}, listing: Partial<ProjectRow['listing']> = {}): ProjectRow {
  const template = scenarioSnapshot('').list.items[0]!;
  return {
    ...template,
    repo,
    name: repo.split('/')[1] ?? repo,
    owner: repo.split('/')[0] ?? null,
    kind: 'git',
    custom: false,
    installed: false,
    favorite: false,
    watched: false,
    update: null,
    gpu: [],
    fps: null,
    personal_fps: null,
    build_job: null,
    standalone: false,
    activity: null,
    ...patch,
    listing: { id: null, nuked: null, mirror: null, tier: 'tracked', stars: null, commits7d: null, ...listing },
  };
}

/** The mock's first snapshot with the given rows in place of its own. */
export function snapshotWith(items: ProjectRow[], custom: ProjectRow[] = [], patch: Partial<View> = {}): View {
  const snap = scenarioSnapshot('');
  return { ...snap, list: { status: 'ready', error: null, items }, custom, bulk: null, active_builds: 0, ...patch };
}
