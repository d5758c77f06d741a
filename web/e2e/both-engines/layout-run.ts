import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR } from '../browser';
import type { EngineName, EnginePage } from '../engine/engine';
import type { ServedApp } from '../engine/served';
import { drawn, settled, until } from '../engine/wait';
import { axeViolations, COLOUR_RULES, described, grave } from './axe-check';
import { layoutFaults } from './layout-check';
import { sharedNames } from './names-check';
import { type Language, type Look, openView, storageFor, type View } from './views';

// Each view opened once, in the engine of the run, for three checks:
// - axe (WCAG 2.1 A and AA, best practices): no violation of impact serious or critical, in both
//   looks and in a left-to-right and a right-to-left language, and by its colour rules in the
//   other looks too (paws and three custom accents, switched in the open page); each run's
//   violations of every impact are kept under artifacts/axe, for reading what the lesser ones are;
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

/** A look the page is switched to, by a built-in id or a custom look's colours. */
type OtherLook = { name: string; id: string } | { name: string; base: 'dark' | 'light'; accent: string; ground: string };

// The looks beyond the view's own, each read by axe's colour rules in the page already open:
// the hidden built-in look, and three custom accents (white text fails on the first two, the
// third is a light accent on a light ground).
const OTHER_LOOKS: OtherLook[] = [
  { name: 'paws', id: 'paws' },
  { name: 'custom-blue', base: 'dark', accent: '#2f7cf6', ground: '#101417' },
  { name: 'custom-orange', base: 'dark', accent: '#e0892f', ground: '#14110d' },
  { name: 'custom-yellow-light', base: 'light', accent: '#ffe066', ground: '#ffffff' },
];
// Once per view and engine, in English dark: the rules that do not read colours answer the same
// in every look, so only the colour rules run again.
const checksOtherLooks = (language: Language, look: Look) => language === 'en' && look === 'dark';

type MockLooks = { select(id: string): void; create(spec: object): string | undefined };
type MockLanguage = { select(tag: string): Promise<void> };
type MockHooks = { __kelvoranthMockLooks: MockLooks; __kelvoranthMockLanguage: MockLanguage };

/** Waits for the page's colours and words to be drawn and settled after a switch. */
async function switched(page: EnginePage): Promise<void> {
  await drawn(page);
  await until(page, 'the fonts to load', () => document.fonts.status === 'loaded');
  await settled(page);
}

/** Switches the open page to a look through the mock's hooks and waits for its colours to settle. */
async function showLook(page: EnginePage, look: OtherLook): Promise<void> {
  await page.evaluate((wanted) => {
    const looks = (window as unknown as MockHooks).__kelvoranthMockLooks;
    if ('id' in wanted) looks.select(wanted.id);
    else looks.create({ name: wanted.name, base: wanted.base, accent: wanted.accent, ground: wanted.ground, glass: 40, roundness: 100 });
  }, look);
  await switched(page);
}

/** Switches the open page to a language and a look, as a player does in the settings. */
async function showVariant(page: EnginePage, language: Language, look: Look): Promise<void> {
  await until(page, "the mock's switches", () => '__kelvoranthMockLanguage' in window && '__kelvoranthMockLooks' in window);
  await page.evaluate(
    ({ language, look }) => {
      const hooks = window as unknown as MockHooks;
      hooks.__kelvoranthMockLooks.select(look);
      return hooks.__kelvoranthMockLanguage.select(language);
    },
    { language, look },
  );
  await switched(page);
}

async function checkOtherLooks(page: EnginePage, engine: EngineName, view: View): Promise<void> {
  const found: string[] = [];
  for (const look of OTHER_LOOKS) {
    await showLook(page, look);
    const violations = await axeViolations(page, COLOUR_RULES);
    await writeFile(path.join(AXE_OUT, `${engine}-${view.name}-en-${look.name}.json`), JSON.stringify(violations, null, 1));
    found.push(...violations.filter(grave).map((violation) => `${look.name}: ${described(violation)}`));
  }
  expect(found).toEqual([]);
}

/** Opens the page on a view in a language and a look; nothing is left open when that fails. */
async function openedOn(served: ServedApp, view: View, language: Language, look: Look): Promise<EnginePage> {
  const page = await served.newPage({ storage: storageFor(look, language) });
  try {
    await openView(page, served.origin, view, language);
    return page;
  } catch (error) {
    await page.close();
    throw error;
  }
}

async function check(page: EnginePage, engine: EngineName, view: View, language: Language, look: Look) {
  const violations = await axeViolations(page);
  await mkdir(AXE_OUT, { recursive: true });
  await writeFile(path.join(AXE_OUT, `${engine}-${view.name}-${language}-${look}.json`), JSON.stringify(violations, null, 1));
  expect(violations.filter(grave).map(described)).toEqual([]);
  expect(await sharedNames(page), 'Tab stops that share a name but do different things').toEqual([]);
  if (checksLayout(engine, language, look)) {
    const faults = await layoutFaults(page, { main: view.main, regions: view.regions ?? [] });
    // The check scrolls the main control into view; the picture shows it drawn there.
    await drawn(page);
    const folder = SHOTS ?? ARTIFACTS_DIR;
    await mkdir(folder, { recursive: true });
    await writeFile(path.join(folder, `${engine}-${view.name}-${language}-${look}.png`), await page.screenshot());
    expect(faults).toEqual([]);
  }
  if (checksOtherLooks(language, look)) await checkOtherLooks(page, engine, view);
  expect(await page.errors()).toEqual([]);
}

/**
 * One test per view, language and look. A view's page is opened once, in its first language and
 * look, and switched to each of the others in turn (as the settings switch them): loading and
 * reaching a view is most of a case's cost, and a case that fails leaves the next its own switch.
 */
export function describeLayout(served: ServedApp, what: string, views: View[]): void {
  describe.each(views.map((view) => [view.name, view] as const))(`the %s ${what}`, (_, view) => {
    let page: EnginePage | undefined;
    afterAll(async () => {
      await page?.close();
    });
    it.each(variants(served.engine))('passes axe and shows its areas and its main control in %s, %s', async (language, look) => {
      if (page) await showVariant(page, language, look);
      else page = await openedOn(served, view, language, look);
      await check(page, served.engine, view, language, look);
    });
  });
}
