import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// The built-in looks' text colours against the surfaces they are set on, at WCAG's 4.5:1 for
// body text. The faint text (fg-4) carries words too (a version, a "none yet"), so it is held
// to the same floor.

type Rgba = [number, number, number, number];

const STYLES = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const sheet = (name: string) => readFileSync(path.join(STYLES, name), 'utf8');
const tokensIn = (css: string) => Object.fromEntries([...css.matchAll(/--color-([\w-]+):\s*(#[0-9a-f]+);/gi)].map((m) => [m[1]!, m[2]!]));

const DARK = tokensIn(sheet('tokens.css'));
const LIGHT = { ...DARK, ...tokensIn(sheet('looks.css').split(':root[data-theme="paws"]')[0]!) };

function parse(hex: string): Rgba {
  const digits = hex.slice(1);
  const full = digits.length <= 4 ? [...digits].map((digit) => digit + digit).join('') : digits;
  const value = (at: number) => Number.parseInt(full.slice(at, at + 2), 16);
  return [value(0), value(2), value(4), full.length === 8 ? value(6) / 255 : 1];
}

const over = (top: Rgba, under: Rgba): Rgba => [0, 1, 2].map((i) => top[i]! * top[3] + under[i]! * (1 - top[3])).concat(1) as Rgba;

function luminance([r, g, b]: Rgba): number {
  const linear = (channel: number) => {
    const c = channel / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

const ratio = (a: Rgba, b: Rgba) => {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high! + 0.05) / (low! + 0.05);
};

describe.each([
  ['dark', DARK],
  ['light', LIGHT],
])('the %s look', (_, tokens) => {
  const colour = (name: string) => parse(tokens[name]!);
  // The ground, the page, a raised panel, and a selected row (the strongest fill) over the page.
  const surfaces = {
    ground: colour('ground'),
    page: colour('page'),
    raised: colour('raised'),
    selected: over(colour('fill-3'), colour('page')),
  };

  it.each(['fg-2', 'fg-3', 'fg-4', 'ok', 'warn', 'bad'])('sets %s at 4.5:1 or more on every surface', (text) => {
    const faint = Object.entries(surfaces)
      .map(([surface, under]) => ({ surface, ratio: Math.round(ratio(over(colour(text), under), under) * 100) / 100 }))
      .filter((found) => found.ratio < 4.5);
    expect(faint).toEqual([]);
  });

  // The hero's Stop writes white on its own fill, whatever red the look gives its text.
  it.each(['accent', 'accent-hover', 'stop', 'stop-hover'])('writes white at 4.5:1 or more on %s', (fill) => {
    expect(ratio([255, 255, 255, 1], colour(fill))).toBeGreaterThanOrEqual(4.5);
  });
});
