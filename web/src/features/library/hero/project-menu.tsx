import { MenuItem, MenuSeparator } from '@/components/ui/menu';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { menuEntries, type MenuContext } from './menu-entries';
import { menuIntent } from './menu-intent';

/** A project's menu entries, for the hero's "More" menu and the list's context menu. */
export function ProjectMenuItems({ row, place }: { row: ProjectRow; place: MenuContext['place'] }) {
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  if (!snap) return null;
  return menuEntries(row, snap, { place, screenshot }).map((entry) =>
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
