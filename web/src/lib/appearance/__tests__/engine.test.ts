import { describe, expect, it } from 'vitest';
import { createThemeEngine, type WindowLook } from '../engine';
import type { CustomLook } from '../looks';

type Setup = { stored?: Record<string, string>; inShell?: boolean; storageThrows?: boolean };

function setup({ stored = {}, inShell = true, storageThrows = false }: Setup = {}) {
  const values = new Map(Object.entries(stored));
  const writes: [string, string][] = [];
  const sent: WindowLook[] = [];
  const timers: (() => void)[] = [];
  const root = document.createElement('html');
  const engine = createThemeEngine({
    store: {
      read: (key) => {
        if (storageThrows) return null;
        return values.get(key) ?? null;
      },
      write: (key, value) => {
        writes.push([key, value]);
        if (!storageThrows) values.set(key, value);
      },
    },
    root,
    sendWindowLook: inShell ? (look) => sent.push(look) : undefined,
    calmName: () => 'Calm',
    setTimer: (run) => timers.push(run),
    clearTimer: () => timers.pop(),
  });
  engine.start();
  const flush = () => {
    while (timers.length) timers.shift()?.();
  };
  const inline = () => [...root.style].filter((name) => name.startsWith('--'));
  return { engine, root, values, writes, sent, flush, inline };
}

const customLook = (id: string, changes: Partial<CustomLook> = {}): CustomLook => ({
  id,
  name: `Look ${id}`,
  base: 'dark',
  accent: '#2f7cf6',
  ground: '#101417',
  glass: 50,
  roundness: 100,
  ...changes,
});

const themes = (value: unknown) => ({ 'kelvoranth.themes': JSON.stringify(value) });

describe('loading the looks', () => {
  it('starts dark with nothing stored, sets only the ink on the accent inline and tells the window once', () => {
    const { engine, root, sent, flush, inline, writes } = setup();
    flush();
    expect(engine.getCurrentLook()).toMatchObject({ id: 'dark', builtIn: 'dark' });
    expect(root.getAttribute('data-theme')).toBe('dark');
    expect(root.style.colorScheme).toBe('dark');
    expect(root.hasAttribute('data-flat')).toBe(false);
    expect(inline()).toEqual(['--color-on-accent']);
    expect(sent).toEqual([{ dark: true, glass: true, tint: [12, 11, 16] }]);
    expect(writes).toEqual([]);
  });

  it('never talks to the window outside the shell', () => {
    const { engine, sent, flush } = setup({ inShell: false });
    engine.selectLook('light');
    flush();
    expect(sent).toEqual([]);
  });

  it.each([
    ['an older "calm" choice', { 'kelvoranth.theme': 'calm' }, { builtIn: null, name: 'Calm', custom: 1 }],
    ['an older "light" choice', { 'kelvoranth.theme': 'light' }, { builtIn: 'light', custom: 0 }],
    ['older paws without the unlock', { 'kelvoranth.theme': 'paws' }, { builtIn: 'dark', custom: 0 }],
    ['paws with the unlock', { ...themes({ active: 'paws', custom: [] }), 'kelvoranth.paws': '1' }, { builtIn: 'paws', custom: 0 }],
    ['paws without the unlock', themes({ active: 'paws', custom: [] }), { builtIn: 'dark', custom: 0 }],
    ['an active id naming no look', themes({ active: 'gone', custom: [customLook('a')] }), { builtIn: 'dark', custom: 1 }],
    ['an active that is not text', themes({ active: 7, custom: [] }), { builtIn: 'dark', custom: 0 }],
    ['unreadable JSON falls back to the older key', { 'kelvoranth.themes': '{oops', 'kelvoranth.theme': 'light' }, { builtIn: 'light', custom: 0 }],
    ['no custom array falls back too', { ...themes({ active: 'light' }), 'kelvoranth.theme': 'calm' }, { builtIn: null, custom: 1 }],
    ['a stored light look', themes({ active: 'light', custom: [] }), { builtIn: 'light', custom: 0 }],
  ] as const)('%s', (_name, stored, expected) => {
    const { engine, writes } = setup({ stored: stored as Record<string, string> });
    const current = engine.getCurrentLook();
    expect(current.builtIn).toBe(expected.builtIn);
    if ('name' in expected) expect(current.spec.name).toBe(expected.name);
    expect(engine.getCustomLooks()).toHaveLength(expected.custom);
    expect(writes).toEqual([]);
  });

  it('keeps the first three valid custom looks of five valid and one invalid', () => {
    const broken = { ...customLook('bad'), accent: '#fff' };
    const stored = [broken, ...['a', 'b', 'c', 'd', 'e'].map((id) => customLook(id))];
    const { engine } = setup({ stored: themes({ active: 'b', custom: stored }) });
    expect(engine.getCustomLooks().map((look) => look.id)).toEqual(['a', 'b', 'c']);
    expect(engine.getCurrentLook().id).toBe('b');
  });

  it('drops entries missing a field or with one of the wrong kind', () => {
    const stored = [
      { ...customLook('a'), glass: '50' },
      { ...customLook('b'), base: 'grey' },
      { ...customLook('c'), name: undefined },
      { ...customLook('d'), roundness: null },
      customLook('ok'),
    ];
    const { engine } = setup({ stored: themes({ active: 'ok', custom: stored }) });
    expect(engine.getCustomLooks().map((look) => look.id)).toEqual(['ok']);
  });

  it('survives storage that refuses everything', () => {
    const { engine } = setup({ storageThrows: true });
    expect(() => engine.createLook(customLook('x'))).not.toThrow();
    expect(() => engine.unlockPaws()).not.toThrow();
    expect(engine.getCurrentLook().builtIn).toBe('paws');
  });
});

describe('changing the looks', () => {
  it('applies a custom look on the light base inline and removes every token when it goes', () => {
    const { engine, root, inline, values } = setup();
    const id = engine.createLook({ ...customLook('z'), base: 'light', ground: '#ffffff' }) as string;
    expect(root.getAttribute('data-theme')).toBe('light');
    expect(root.style.colorScheme).toBe('light');
    expect(inline()).toHaveLength(34);
    expect(root.style.getPropertyValue('--color-ground')).toBe('#ffffff');
    expect(JSON.parse(values.get('kelvoranth.themes') as string).active).toBe(id);
    engine.deleteLook(id);
    expect(inline()).toEqual(['--color-on-accent']);
    expect(engine.getCurrentLook().builtIn).toBe('light');
  });

  it('refuses a fourth look', () => {
    const { engine } = setup();
    const ids = [1, 2, 3].map(() => engine.createLook(customLook('x')));
    expect(new Set(ids).size).toBe(3);
    expect(engine.createLook(customLook('x'))).toBeUndefined();
    expect(engine.getCustomLooks()).toHaveLength(3);
    expect(ids.every((id) => /^[0-9a-z]{1,8}$/.test(id as string))).toBe(true);
  });

  it('sets data-flat at glass 0, sends glass false and lifts both at glass 1', () => {
    const { engine, root, sent, flush } = setup();
    flush();
    const id = engine.createLook(customLook('x', { glass: 0, ground: '#ffffff' })) as string;
    flush();
    expect(root.hasAttribute('data-flat')).toBe(true);
    expect(sent.at(-1)).toEqual({ dark: true, glass: false, tint: [51, 51, 51] });
    engine.updateLook(id, { glass: 1 });
    flush();
    expect(root.hasAttribute('data-flat')).toBe(false);
    expect(sent.at(-1)?.glass).toBe(true);
  });

  it('sends only the last of quick successive changes to the window', () => {
    const { engine, sent, flush } = setup();
    engine.selectLook('light');
    engine.selectLook('dark');
    engine.selectLook('light');
    flush();
    expect(sent).toEqual([{ dark: false, glass: true, tint: [245, 244, 247] }]);
  });

  it.each([
    ['a tab and a trailing blank', { name: 'My\tlook ' }, { name: 'Mylook' }],
    ['a 40-character name', { name: 'n'.repeat(40) }, { name: 'n'.repeat(32) }],
    ['glass past the end', { glass: 140.2 }, { glass: 100 }],
    ['roundness below zero', { roundness: -3 }, { roundness: 0 }],
    ['roundness with a fraction', { roundness: 99.5 }, { roundness: 100 }],
    ['an upper-case colour', { accent: '#ABCDEF' }, { accent: '#abcdef' }],
    ['a malformed colour is ignored', { ground: 'red' }, { ground: '#101417' }],
  ])('updates with %s', (_name, changes, expected) => {
    const { engine } = setup();
    const id = engine.createLook(customLook('x')) as string;
    engine.updateLook(id, changes);
    expect(engine.getCustomLooks()[0]).toMatchObject(expected);
  });

  it('makes the dark look current when the active dark-based look is deleted, and keeps others', () => {
    const { engine } = setup();
    const first = engine.createLook(customLook('a')) as string;
    const second = engine.createLook(customLook('b')) as string;
    engine.deleteLook(first);
    expect(engine.getCurrentLook().id).toBe(second);
    engine.deleteLook(second);
    expect(engine.getCurrentLook().builtIn).toBe('dark');
  });

  it('unlocks paws for good and notifies subscribers', () => {
    const { engine, values, root } = setup();
    let told = 0;
    engine.subscribe(() => (told += 1));
    expect(engine.pawsUnlocked()).toBe(false);
    engine.unlockPaws();
    expect(values.get('kelvoranth.paws')).toBe('1');
    expect(engine.getLookKind()).toBe('paws');
    expect(root.getAttribute('data-theme')).toBe('paws');
    expect(told).toBe(1);
  });
});
