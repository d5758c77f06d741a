import type { JSX } from 'react';
import type { ProjectRow } from '@/lib/types/view';
import { ActivityTab } from '../activity';
import { ChangesTab } from '../tabs/changes/changes-tab';
import { GraphicsTab } from '../tabs/graphics/graphics-tab';
import { LaunchTab } from '../tabs/launch/launch-tab';
import { NotesTab } from '../tabs/notes/notes-tab';
import { OverviewTab } from '../tabs/overview/overview-tab';

/** The six tabs of the details panel, in the order the tab strip shows them. */
export const TAB_IDS = ['overview', 'graphics', 'launch', 'changes', 'notes', 'activity'] as const;
export type TabId = (typeof TAB_IDS)[number];

export interface TabBodyProps {
  row: ProjectRow;
}

export type TabBody = (props: TabBodyProps) => JSX.Element;

/**
 * The body shown under each tab. (The strip's own texts, `library.tabs.*`, live in
 * library.hero.ts.)
 */
export const TAB_BODIES: Record<TabId, TabBody> = {
  overview: OverviewTab,
  graphics: GraphicsTab,
  launch: LaunchTab,
  changes: ChangesTab,
  notes: NotesTab,
  activity: ActivityTab,
};
