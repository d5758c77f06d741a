import { useState } from 'react';
import { MenuItem, MenuSeparator } from '@/components/ui/menu';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { entriesAsOpened, menuEntries, type MenuContext, type MenuEntry } from './menu-entries';
import { menuIntent } from './menu-intent';

/** A project's menu entries, for the hero's "More" menu and the list's context menu. */
export function ProjectMenuItems({ row, place }: { row: ProjectRow; place: MenuContext['place'] }) {
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  const now = snap ? menuEntries(row, snap, { place, screenshot }) : [];
  // The entries mount as the menu opens: their layout then is kept while it stays open.
  const [opened] = useState<readonly MenuEntry[]>(now);
  if (!snap) return null;
  return entriesAsOpened(opened.length > 0 ? opened : now, now).map((entry) =>
    entry.kind === 'separator' ? (
      <MenuSeparator key={entry.id} />
    ) : (
      <MenuItem
        key={entry.id}
        disabled={entry.disabled}
        tone={entry.danger ? 'danger' : 'default'}
        onSelect={() => {
          if (entry.send) void run(entry.send.action, entry.send.success);
          else if (entry.intent) void menuIntent(entry.intent, row);
        }}
      >
        {entry.label}
      </MenuItem>
    ),
  );
}
