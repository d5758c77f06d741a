import { describe, expect, it } from 'vitest';
import { en } from '../messages/en';
import { settingsAppearance } from '../messages/en/settings.appearance';
import { settingsUpdates } from '../messages/en/settings.updates';

function leaves(node: unknown, prefix = ''): [string, unknown][] {
  if (typeof node === 'string' || (typeof node === 'object' && node !== null && 'other' in node)) return [[prefix, node]];
  return Object.entries(node as Record<string, unknown>).flatMap(([key, child]) =>
    leaves(child, prefix ? `${prefix}.${key}` : key),
  );
}

describe('the English table', () => {
  it('merges the areas of a family without one hiding another', () => {
    const areas = [settingsAppearance, settingsUpdates];
    const groups = areas.flatMap((area) => Object.keys(area));
    expect(new Set(groups).size).toBe(groups.length);
  });

  it('has a non-empty text, or a plural record with `other`, at every leaf', () => {
    for (const [key, message] of leaves(en)) {
      if (typeof message === 'string') expect(message.trim(), key).not.toBe('');
      else expect(typeof (message as { other?: unknown }).other, key).toBe('string');
    }
  });
});
