import { describe, expect, it } from 'vitest';
import { RECORD_SHAPES, type RecordName, type RecordShape } from '@/lib/types/view';
import { createMockBackend } from '../mock-backend';
import { paramsOf, scenarioSnapshot } from './fixtures';

/** Every place where an object's keys differ from its record's, as readable lines. */
function shapeProblems(value: unknown, record: RecordName, path = record as string): string[] {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return [`${path}: not an object`];
  const shape: RecordShape = RECORD_SHAPES[record];
  const keys = Object.keys(value);
  const problems: string[] = [];
  for (const key of shape.keys)
    if (!keys.includes(key) && !shape.omissible.includes(key)) problems.push(`${path}: lacks ${key}`);
  for (const key of keys) if (!shape.keys.includes(key)) problems.push(`${path}: has no key ${key}`);
  for (const [key, [form, inner]] of Object.entries(shape.nested)) {
    const child = (value as Record<string, unknown>)[key];
    if (child == null) continue;
    const elements = form === 'one' ? [child] : form === 'list' ? (child as unknown[]) : Object.values(child);
    elements.forEach((element, index) =>
      problems.push(...shapeProblems(element, inner as RecordName, form === 'one' ? `${path}.${key}` : `${path}.${key}[${index}]`)),
    );
  }
  return problems;
}

const scenarios = [
  '',
  '?state=fresh&notice=0',
  '?state=job',
  '?queue',
  '?release&select=example-two/bravo',
  '?offline&mods=0',
  '?update=limited',
  '?update=fail',
  '?platform=macos',
  '?platform=linux&lang=fa',
  '?autoplay&favorites=example-one/alpha,example-five/echo&watched=example-two/bravo',
];

describe('mock snapshots', () => {
  it.each(scenarios)('have exactly their records’ keys in scenario "%s"', (query) => {
    expect(shapeProblems(scenarioSnapshot(query), 'View')).toEqual([]);
  });

  it('keep their shape once developer mode, the agent runner and the harness are on', async () => {
    const mock = createMockBackend(paramsOf(''));
    await mock.act({ type: 'set_agent_access', enabled: true });
    await mock.act({ type: 'set_harness', on: true });
    await mock.act({ type: 'install_dev_tool', id: 'cmake' });
    await mock.act({ type: 'agent_start', repo: 'example-two/bravo', prompt: 'fix it' });
    await mock.act({ type: 'start_bulk', kind: 'install', repos: ['example-one/alpha', 'example-three/charlie'] });
    const snap = await mock.snapshot();
    expect(snap.settings.developer.agent_runner?.run).not.toBeNull();
    expect(snap.settings.developer.harness_last).not.toBeNull();
    expect(shapeProblems(snap, 'View')).toEqual([]);
  });
});

describe('mock answers', () => {
  const mock = createMockBackend(paramsOf('?catalog=sample'));

  it.each([
    ['a manifest offer', 'https://downloads.example.com/list.json'],
    ['a single ZIP', 'https://downloads.example.com/game.zip'],
    ['a Git link', 'https://github.com/example/game'],
  ])('probe %s in the link probe’s shape', async (_name, link) => {
    expect(shapeProblems(await mock.probeLink(link), 'LinkProbe')).toEqual([]);
  });

  it('write update notes, shares and community views in their records’ shapes', async () => {
    expect(shapeProblems(await mock.projectUpdateNotes('example-five/echo'), 'UpdateNotes')).toEqual([]);
    const snap = await mock.snapshot();
    const at = snap.list.items[1]!.sessions[0]!.at;
    expect(shapeProblems(await mock.act({ type: 'bench_share', repo: 'example-two/bravo', at, log: true }), 'Share')).toEqual([]);
    const community = await mock.act({ type: 'bench_community', repo: 'example-two/bravo' });
    expect(shapeProblems(community, 'BenchComparison')).toEqual([]);
    expect(shapeProblems(await mock.act({ type: 'mod_catalog' }), 'ModCatalog')).toEqual([]);
  });
});
