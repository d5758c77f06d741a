import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from '../browser';
import type { EngineName } from '../engine/engine';
import type { ServedApp } from '../engine/served';
import { axeViolations, described, grave } from './axe-check';
import { type Language, type Look, openView, storageFor, type View } from './views';

// axe over a list of views, in both looks and in a left-to-right and a right-to-left language:
// no violation of impact serious or critical. Each run's violations of every impact are kept
// under artifacts/axe, for reading what the lesser ones are.

const ALL: [Language, Look][] = [
  ['en', 'dark'],
  ['en', 'light'],
  ['fa', 'dark'],
  ['fa', 'light'],
];
// WebKitGTK, the window's engine, in English dark and Persian light, so each language and each
// look is checked there at half the cost; Chromium in all four.
const variants = (engine: EngineName): [Language, Look][] => (engine === 'webkitgtk' ? [ALL[0]!, ALL[3]!] : ALL);

const OUT = path.join(ARTIFACTS_DIR, 'axe');

/** One test per view, language and look. */
export function describeAxe(served: ServedApp, what: string, views: View[]): void {
  describe.each(variants(served.engine))('axe in %s, %s', (language, look) => {
    it.each(views.map((view) => [view.name, view] as const))(`the %s ${what} has no serious or critical violation`, async (_, view) => {
      const page = await served.newPage({ storage: storageFor(look, language) });
      try {
        await openView(page, served.origin, view, language);
        const violations = await axeViolations(page);
        await mkdir(OUT, { recursive: true });
        await writeFile(path.join(OUT, `${served.engine}-${view.name}-${language}-${look}.json`), JSON.stringify(violations, null, 1));
        expect(violations.filter(grave).map(described)).toEqual([]);
        expect(await page.errors()).toEqual([]);
      } finally {
        await page.close();
      }
    });
  });
}
