import { describe, expect, it } from 'vitest';
import { BUILT_IN_LOOKS, type LookSpec } from '../looks';
import { decodeShareCode, encodeShareCode, SHARE_CODE_PREFIX } from '../share-code';

const codeOf = (json: string) =>
  SHARE_CODE_PREFIX + Buffer.from(json, 'utf8').toString('base64url');

const valid = { n: 'Mine', b: 'dark', a: '#E0338A', g: '#0C0B10', gl: 60, r: 100 };
const withFields = (changes: Record<string, unknown>) => codeOf(JSON.stringify({ ...valid, ...changes }));

describe('share codes', () => {
  it('round-trips a new look made from the dark look', () => {
    const spec: LookSpec = { ...BUILT_IN_LOOKS.dark, name: 'My look 1' };
    const code = encodeShareCode(spec);
    expect(code.startsWith('ZORNTHEME1:')).toBe(true);
    expect(code).not.toMatch(/[+/=]/);
    expect(decodeShareCode(code)).toEqual(spec);
  });

  it('writes the keys in order as UTF-8, so a name beyond Latin-1 survives', () => {
    const spec: LookSpec = { ...BUILT_IN_LOOKS.light, name: 'Ночь 夜 🌙' };
    const code = encodeShareCode(spec);
    const json = Buffer.from(code.slice(SHARE_CODE_PREFIX.length), 'base64url').toString('utf8');
    expect(json).toBe('{"n":"Ночь 夜 🌙","b":"light","a":"#b3236a","g":"#f5f4f7","gl":30,"r":100}');
    expect(decodeShareCode(`  ${code}\n`)).toEqual(spec);
  });

  it('reads colours in either case, clamps the numbers and cleans the name', () => {
    expect(decodeShareCode(withFields({ gl: 250, r: -5, n: '\tTabbed  ' }))).toEqual({
      name: 'Tabbed',
      base: 'dark',
      accent: '#e0338a',
      ground: '#0c0b10',
      glass: 100,
      roundness: 0,
    });
    expect(decodeShareCode(withFields({ n: 42, gl: 12.6 }))).toMatchObject({ name: '', glass: 13 });
  });

  it('accepts missing and present padding', () => {
    const json = JSON.stringify({ ...valid, n: 'ab' });
    const padded = SHARE_CODE_PREFIX + Buffer.from(json).toString('base64').replaceAll('+', '-').replaceAll('/', '_');
    expect(decodeShareCode(padded)).toMatchObject({ name: 'ab' });
    expect(decodeShareCode(codeOf(json))).toMatchObject({ name: 'ab' });
  });

  const long = withFields({ n: 'x'.repeat(600) });
  it.each([
    ['another prefix', withFields({}).replace('ZORNTHEME1', 'ZORNTHEME2')],
    ['no prefix', withFields({}).slice(SHARE_CODE_PREFIX.length)],
    ['601 characters', (SHARE_CODE_PREFIX + 'A'.repeat(601)).slice(0, 601)],
    ['a long name past 600', long],
    ['base "grey"', withFields({ b: 'grey' })],
    ['a three-digit colour', withFields({ a: '#fff' })],
    ['a colour without #', withFields({ g: '0c0b10' })],
    ['glass as text', withFields({ gl: '60' })],
    ['roundness missing', withFields({ r: undefined })],
    ['an array', codeOf('[1,2]')],
    ['not JSON', codeOf('{"n":')],
    ['not UTF-8', SHARE_CODE_PREFIX + Buffer.from([0xff, 0xfe, 0x7b]).toString('base64url')],
    ['bad Base64', SHARE_CODE_PREFIX + 'abc$def'],
    ['empty', ''],
  ])('refuses %s', (_name, code) => {
    expect(decodeShareCode(code)).toBeUndefined();
  });

  it('refuses exactly from 601 characters on', () => {
    const base = withFields({ n: '' });
    const filler = 600 - base.length;
    const at600 = withFields({ n: 'y'.repeat(Math.floor((filler * 3) / 4)) });
    expect(at600.length).toBeLessThanOrEqual(600);
    expect(decodeShareCode(at600)).toBeDefined();
  });
});
