import { lazy, type ComponentType } from 'react';
import { loadWords } from '@/i18n';
import type { ProjectRow } from '@/lib/types/view';

/** The six tabs of the details panel, in the order the tab strip shows them. */
export const TAB_IDS = ['overview', 'graphics', 'launch', 'changes', 'notes', 'activity'] as const;
export type TabId = (typeof TAB_IDS)[number];

export interface TabBodyProps {
  row: ProjectRow;
}

export type TabBody = ComponentType<TabBodyProps>;

// Each body's module, loaded the first time it is needed, with the tabs' words.
// The changes tab offers the project menu's check for updates and restore, in the late words.
const withWords = (body: Promise<TabBody>): Promise<TabBody> => Promise.all([body, loadWords('tabs'), loadWords('late')]).then(([loaded]) => loaded);
const LOADERS: Record<TabId, () => Promise<TabBody>> = {
  overview: () => withWords(import('../tabs/overview/overview-tab').then((module) => module.OverviewTab)),
  graphics: () => withWords(import('../tabs/graphics/graphics-tab').then((module) => module.GraphicsTab)),
  launch: () => withWords(import('../tabs/launch/launch-tab').then((module) => module.LaunchTab)),
  changes: () => withWords(import('../tabs/changes/changes-tab').then((module) => module.ChangesTab)),
  notes: () => withWords(import('../tabs/notes/notes-tab').then((module) => module.NotesTab)),
  activity: () => withWords(import('../activity').then((module) => module.ActivityTab)),
};

/**
 * The body shown under each tab. (The strip's own texts, `library.tabs.*`, live in
 * library.hero.ts.) The details panel lies below the hero, out of the first screen, so the
 * bodies' code is not part of the page's start.
 */
const lazyBody = (id: TabId): TabBody => lazy(() => LOADERS[id]().then((body) => ({ default: body })));
export const TAB_BODIES: Record<TabId, TabBody> = {
  overview: lazyBody('overview'),
  graphics: lazyBody('graphics'),
  launch: lazyBody('launch'),
  changes: lazyBody('changes'),
  notes: lazyBody('notes'),
  activity: lazyBody('activity'),
};

/**
 * Loads every body's code ahead, once the first screen stands: a link that opens a tab and
 * scrolls to it (the job strip's log link) then finds the body there at once.
 */
export function preloadTabBodies(): void {
  for (const id of TAB_IDS) void LOADERS[id]();
}
