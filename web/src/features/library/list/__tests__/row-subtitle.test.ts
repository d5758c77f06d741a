import { describe, expect, it } from 'vitest';
import type { BuildJobView, Listing } from '@/lib/types/view';
import { rowSubtitle } from '../row-subtitle';
import { row, snapshotWith } from './fixtures';

const job = (patch: Partial<BuildJobView>): BuildJobView => ({ ...snapshotWith([]).job, repo: 'a/p', ...patch });

describe('rowSubtitle', () => {
  it.each([
    ['a running job', row('a/p'), job({ running: true, stage: 'Compiling', stage_kind: 'building' }), 'Building', 'accent'],
    ['a failed update', row('a/p'), job({ stage: 'It broke.', stage_kind: 'update_failed' }), 'Update failed', 'bad'],
    ['taken down yet installed', row('a/p', { installed: true }), null, 'Taken down · installed copy kept', 'warn', { nuked: 'x' }],
    ['taken down', row('a/p'), null, 'Taken down · open on Brannimore', 'warn', { nuked: 'x' }],
    ['a ZIP build', row('a/p', { kind: 'zip', custom: true }), null, 'Imported build', 'plain'],
    ['added by link', row('a/p', { custom: true }), null, 'Added by link', 'plain'],
    ['null fps and empty gpu', row('a/p', { fps: null, gpu: [] }), null, 'Not measured yet', 'plain'],
    ['under half a frame', row('a/p', { fps: 0.3, gpu: [] }), null, 'Not measured yet', 'plain'],
    ['figures and a mirror', row('a/p', { fps: 58.6, gpu: ['nvidia', 'amd'] }), null, '59 fps · nvidia · amd · Mirror', 'plain', { mirror: 'm' }],
  ] as [string, ReturnType<typeof row>, BuildJobView | null, string, string, Partial<Listing>?][])('%s', (_name, r, j, text, tone, listing = {}) => {
    const subject = { ...r, listing: { ...r.listing, ...listing } };
    expect(rowSubtitle(subject, j)).toMatchObject({ text, tone });
  });
});
