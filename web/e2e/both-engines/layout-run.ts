import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from '../browser';
import type { EngineName } from '../engine/engine';
import type { ServedApp } from '../engine/served';
import { drawn } from '../engine/wait';
import { layoutFaults } from './layout-check';
import { type Language, type Look, openView, storageFor, type View } from './views';

// The layout check over a list of views, in the engine of the run: no area collapsed below what
// its content and its room ask, and each main control reachable at its own centre. A run with
// KV_E2E_SHOTS set to a folder checks every language and look and saves each picture there.

const SHOTS = process.env.KV_E2E_SHOTS;
const ALL: [Language, Look][] = [
  ['en', 'dark'],
  ['en', 'light'],
  ['fa', 'dark'],
  ['fa', 'light'],
];
// Without pictures to take: WebKitGTK, the window's engine, in English and in the right-to-left
// Persian, each in another look; Chromium, whose own tests cover the languages, in English.
const variants = (engine: EngineName): [Language, Look][] =>
  SHOTS ? ALL : engine === 'webkitgtk' ? [ALL[0]!, ALL[3]!] : [ALL[0]!];

async function check(served: ServedApp, view: View, language: Language, look: Look) {
  const page = await served.newPage({ storage: storageFor(look, language) });
  try {
    await openView(page, served.origin, view, language);
    const faults = await layoutFaults(page, { main: view.main, regions: view.regions ?? [] });
    // The check scrolls the main control into view; the picture shows it drawn there.
    await drawn(page);
    const folder = SHOTS ?? ARTIFACTS_DIR;
    await mkdir(folder, { recursive: true });
    await writeFile(path.join(folder, `${served.engine}-${view.name}-${language}-${look}.png`), await page.screenshot());
    expect(faults).toEqual([]);
    expect(await page.errors()).toEqual([]);
  } finally {
    await page.close();
  }
}

/** One test per view, language and look. */
export function describeLayout(served: ServedApp, what: string, views: View[]): void {
  describe.each(variants(served.engine))('in %s, %s', (language, look) => {
    it.each(views.map((view) => [view.name, view] as const))(`the %s ${what} shows its areas and its main control`, async (_, view) => {
      await check(served, view, language, look);
    });
  });
}
