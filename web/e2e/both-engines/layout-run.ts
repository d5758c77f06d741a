import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from '../browser';
import type { EngineName } from '../engine/engine';
import type { ServedApp } from '../engine/served';
import { drawn } from '../engine/wait';
import { axeViolations, described, grave } from './axe-check';
import { layoutFaults } from './layout-check';
import { sharedNames } from './names-check';
import { type Language, type Look, openView, storageFor, type View } from './views';

// Each view opened once, in the engine of the run, for three checks:
// - axe (WCAG 2.1 A and AA, best practices): no violation of impact serious or critical, in both
//   looks and in a left-to-right and a right-to-left language; each run's violations of every
//   impact are kept under artifacts/axe, for reading what the lesser ones are;
// - the names of its Tab stops: no two share one unless they do the same thing;
// - the layout: no area collapsed below what its content and its room ask, and each main
//   control reachable at its own centre.
// A run with KV_E2E_SHOTS set to a folder checks the layout in every language and look and saves
// each picture there.

const SHOTS = process.env.KV_E2E_SHOTS;
const ALL: [Language, Look][] = [
  ['en', 'dark'],
  ['en', 'light'],
  ['fa', 'dark'],
  ['fa', 'light'],
];
// WebKitGTK, the window's engine, in English dark and Persian light, so each language and each
// look is checked there at half the cost; Chromium in all four.
const variants = (engine: EngineName): [Language, Look][] => (SHOTS || engine === 'chromium' ? ALL : [ALL[0]!, ALL[3]!]);
// The layout without pictures to take: WebKitGTK in both of its variants; Chromium, whose own
// tests cover the languages, in English dark.
const checksLayout = (engine: EngineName, language: Language, look: Look): boolean =>
  Boolean(SHOTS) || engine === 'webkitgtk' || (language === 'en' && look === 'dark');

const AXE_OUT = path.join(ARTIFACTS_DIR, 'axe');

async function check(served: ServedApp, view: View, language: Language, look: Look) {
  const page = await served.newPage({ storage: storageFor(look, language) });
  try {
    await openView(page, served.origin, view, language);
    const violations = await axeViolations(page);
    await mkdir(AXE_OUT, { recursive: true });
    await writeFile(path.join(AXE_OUT, `${served.engine}-${view.name}-${language}-${look}.json`), JSON.stringify(violations, null, 1));
    expect(violations.filter(grave).map(described)).toEqual([]);
    expect(await sharedNames(page), 'Tab stops that share a name but do different things').toEqual([]);
    if (checksLayout(served.engine, language, look)) {
      const faults = await layoutFaults(page, { main: view.main, regions: view.regions ?? [] });
      // The check scrolls the main control into view; the picture shows it drawn there.
      await drawn(page);
      const folder = SHOTS ?? ARTIFACTS_DIR;
      await mkdir(folder, { recursive: true });
      await writeFile(path.join(folder, `${served.engine}-${view.name}-${language}-${look}.png`), await page.screenshot());
      expect(faults).toEqual([]);
    }
    expect(await page.errors()).toEqual([]);
  } finally {
    await page.close();
  }
}

/** One test per view, language and look. */
export function describeLayout(served: ServedApp, what: string, views: View[]): void {
  describe.each(variants(served.engine))('in %s, %s', (language, look) => {
    it.each(views.map((view) => [view.name, view] as const))(`the %s ${what} passes axe and shows its areas and its main control`, async (_, view) => {
      await check(served, view, language, look);
    });
  });
}
