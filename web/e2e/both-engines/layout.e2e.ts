import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from '../browser';
import { serveInEngine } from '../engine/served';
import { layoutFaults } from './layout-check';
import { DIALOGS, type Language, type Look, openView, SCREENS, storageFor, type View } from './views';

// Every dialog and screen, in the engine of the run: no area collapsed below what its content
// and its room ask, and each main control reachable at its own centre. A run with
// KV_E2E_SHOTS set to a folder also checks every language and look and saves each picture there.
const served = serveInEngine();

const SHOTS = process.env.KV_E2E_SHOTS;
const VARIANTS: [Language, Look][] = SHOTS
  ? [
      ['en', 'dark'],
      ['en', 'light'],
      ['fa', 'dark'],
      ['fa', 'light'],
    ]
  : [
      ['en', 'dark'],
      ['fa', 'light'],
    ];

async function check(view: View, language: Language, look: Look) {
  const page = await served.newPage({ storage: storageFor(look, language) });
  try {
    await openView(page, served.origin, view, language);
    const faults = await layoutFaults(page, { main: view.main, regions: view.regions ?? [] });
    const picture = await page.screenshot();
    const folder = SHOTS ?? ARTIFACTS_DIR;
    await mkdir(folder, { recursive: true });
    await writeFile(path.join(folder, `${served.engine}-${view.name}-${language}-${look}.png`), picture);
    expect(faults).toEqual([]);
    expect(page.errors).toEqual([]);
  } finally {
    await page.close();
  }
}

describe.each(VARIANTS)('in %s, %s', (language, look) => {
  it.each(DIALOGS.map((view) => [view.name, view] as const))('the %s dialog shows its body and its main control', async (_, view) => {
    await check(view, language, look);
  });
  it.each(SCREENS.map((view) => [view.name, view] as const))('the %s screen shows its areas and its main control', async (_, view) => {
    await check(view, language, look);
  });
});
