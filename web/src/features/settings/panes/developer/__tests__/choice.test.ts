import { describe, expect, it } from 'vitest';
import { type HarnessScenario, chooseScenario, keepOrFirst, scenarioHint } from '../choice';

const scenario = (name: string, source = 'builtin', description = `${name} description`): HarnessScenario => ({
  name,
  source,
  description,
});
const builtins = [scenario('boot'), scenario('smoke'), scenario('soak')];

describe('scenario choice', () => {
  it.each([
    { name: 'the picked scenario when offered', offered: [...builtins, scenario('mine', 'project')], picked: 'mine', chosen: 'mine' },
    { name: 'boot by default', offered: builtins, picked: 'boot', chosen: 'boot' },
    { name: 'the first when the list has no boot', offered: [scenario('smoke'), scenario('soak')], picked: 'boot', chosen: 'smoke' },
    { name: 'the first when the picked one left', offered: builtins, picked: 'gone', chosen: 'boot' },
    { name: 'none from an empty list', offered: [], picked: 'boot', chosen: null },
  ])('$name', ({ offered, picked, chosen }) => {
    expect(chooseScenario(offered, picked)?.name ?? null).toBe(chosen);
  });

  it.each([
    { name: 'a running job wins over everything', at: scenario('boot'), busy: true, hint: { key: 'settings.developer.harness.busy' } },
    { name: 'built-in boot', at: scenario('boot'), busy: false, hint: { key: 'settings.developer.harness.scenarios.boot' } },
    { name: 'built-in soak', at: scenario('soak'), busy: false, hint: { key: 'settings.developer.harness.scenarios.soak' } },
    { name: 'a project scenario named boot keeps its own text', at: scenario('boot', 'project', 'Mine'), busy: false, hint: { text: 'Mine' } },
    { name: 'a built-in with another name', at: scenario('constructor', 'builtin', 'Odd'), busy: false, hint: { text: 'Odd' } },
    { name: 'no scenario', at: null, busy: false, hint: null },
  ])('hint: $name', ({ at, busy, hint }) => {
    expect(scenarioHint(at, busy)).toEqual(hint);
  });

  it('keeps a project choice while it is offered and falls back to the first', () => {
    expect(keepOrFirst(['a', 'b'], 'b')).toBe('b');
    expect(keepOrFirst(['a', 'b'], 'gone')).toBe('a');
    expect(keepOrFirst(['a'], null)).toBe('a');
    expect(keepOrFirst([], 'a')).toBeNull();
  });
});
