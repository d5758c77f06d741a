// The kit's text rule against the launcher's own cases: the fixture the C++
// filter's test reads, so the kit and the launcher show a text alike.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { SOURCE } from './fixture.mjs';
import { shownHead, visibleData, visibleText } from '../../../scripts/visible-text.mjs';

const CASES = JSON.parse(fs.readFileSync(path.join(SOURCE, 'tests', 'fixtures', 'privacy', 'visible_text_cases.json'), 'utf8')).cases;

// A "bytes" input holds one byte per character; Node decodes a file's bytes
// the same way before the rule sees them.
const inputOf = (row) => (row.bytes === undefined ? row.text : new TextDecoder().decode(Buffer.from(row.bytes, 'latin1')));

describe('visible text', () => {
  for (const row of CASES) test(row.name, () => assert.equal(visibleText(inputOf(row)), row.expected));

  test('openers beyond the counted depth, and a megabyte of them, in one pass', () => {
    assert.equal(visibleText('\u2066'.repeat(126) + '\u2069'.repeat(126)), '\u2066'.repeat(125) + '\u2069'.repeat(125));
    assert.equal(visibleText('\u2066a'.repeat(300000)), 'a'.repeat(300000));
  });

  test('a lone surrogate from a decoded JSON text shows as the mark', () => {
    assert.equal(visibleText('a\ud800b'), 'a\ufffdb');
  });
});

describe('shown head', () => {
  test('a long or hostile text is quoted by a short visible head', () => {
    const head = shownHead(`\u001b]0;owned\u0007${'x'.repeat(100000)}`);
    assert.equal(head, `${'x'.repeat(80)}…`);
    assert.equal(shownHead('first line\nsecond'), 'first line…');
    assert.equal(shownHead('owner/name'), 'owner/name');
    assert.equal(shownHead('\u202eexe.txt'), '\ufffdexe.txt');
    assert.equal(shownHead(`${'a'.repeat(79)}\u2066b\u2069`), `${'a'.repeat(79)}…`);
  });

  test('JSON a program wrote is cleaned in its values and keys', () => {
    assert.deepEqual(visibleData({ 'k\u001b[2J': ['a\u009b2Jb', 1, null], n: { t: '\u202ex' } }), {
      k: ['ab', 1, null],
      n: { t: '\ufffdx' },
    });
  });
});
