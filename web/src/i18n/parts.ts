/**
 * Which words load with which code. Each language's table is kept in area files,
 * `messages/<language>/<family>.ts` or `<family>.<area>.ts`; each file belongs to one part, and a
 * part loads with the code that shows its words: the start part with the page, the others
 * with the screen or dialog that needs them. The family files that only gather their areas
 * (`library.ts`, `settings.ts`, `bench.ts`) and the whole-table `index.ts` belong to no part.
 */
export const wordParts = {
  // The frame, the library's list and hero, and the figures' units.
  start: ['common', 'format', 'shell', 'shell.list', 'library.hero', 'bench.units'],
  // What the parts drawn just after the first frame show: the frame's notices, the pick's
  // toolbar and the bulk run's card, the project menus, the update question, the offer to
  // share a session and the language picker (the first-start notice's and the settings').
  late: ['shell.late', 'library.late', 'bench.prompt', 'settings.language'],
  // The settings screen and its navigation.
  settings: [
    'settings.general',
    'settings.appearance',
    'settings.developer',
    'settings.graphics',
    'settings.launch',
    'settings.updates',
    'bench.settings',
  ],
  // The library's detail tabs, with the play report, and its activity with its report box.
  tabs: ['library.tabs', 'library.activity', 'library.report', 'bench.report'],
  mods: ['library.mods'],
  // The dialogs of the first run, import, saves, presets, uninstall, bulk work, moves and sharing.
  dialogs: ['dialogs', 'bench.share'],
  // The first-start notice and the responsibility dialog.
  legal: ['legal'],
} as const satisfies Record<string, readonly string[]>;

export type WordPart = keyof typeof wordParts;

/** The part an area file belongs to, by its name without `.ts`; undefined for a gathering file. */
export function partOfFile(stem: string): WordPart | undefined {
  for (const [part, stems] of Object.entries(wordParts)) if ((stems as readonly string[]).includes(stem)) return part as WordPart;
  return undefined;
}
