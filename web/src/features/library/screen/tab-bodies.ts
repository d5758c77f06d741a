import { lazy, type ComponentType } from 'react';
import type { ProjectRow } from '@/lib/types/view';

/** The six tabs of the details panel, in the order the tab strip shows them. */
export const TAB_IDS = ['overview', 'graphics', 'launch', 'changes', 'notes', 'activity'] as const;
export type TabId = (typeof TAB_IDS)[number];

export interface TabBodyProps {
  row: ProjectRow;
}

export type TabBody = ComponentType<TabBodyProps>;

/**
 * The body shown under each tab. (The strip's own texts, `library.tabs.*`, live in
 * library.hero.ts.) The details panel lies below the hero, out of the first screen, so each
 * body's code loads the first time it is shown.
 */
export const TAB_BODIES: Record<TabId, TabBody> = {
  overview: lazy(() => import('../tabs/overview/overview-tab').then((module) => ({ default: module.OverviewTab }))),
  graphics: lazy(() => import('../tabs/graphics/graphics-tab').then((module) => ({ default: module.GraphicsTab }))),
  launch: lazy(() => import('../tabs/launch/launch-tab').then((module) => ({ default: module.LaunchTab }))),
  changes: lazy(() => import('../tabs/changes/changes-tab').then((module) => ({ default: module.ChangesTab }))),
  notes: lazy(() => import('../tabs/notes/notes-tab').then((module) => ({ default: module.NotesTab }))),
  activity: lazy(() => import('../activity').then((module) => ({ default: module.ActivityTab }))),
};
