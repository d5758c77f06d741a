import { MenuItem, MenuSeparator } from '@/components/ui/menu';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { ProjectMenuItems } from '../hero/project-menu';
import { BulkMenuItems } from './bulk-menu';
import { isPickable } from './rows';

/** A row's right-click menu: the bulk menu inside a larger pick, else the project's own menu. */
export function RowMenu({ row }: { row: ProjectRow }) {
  const t = useT();
  const picked = useStore((s) => s.picked);
  const togglePick = useStore((s) => s.togglePick);
  const isPicked = picked.includes(row.repo);
  if (isPicked && picked.length > 1) return <BulkMenuItems />;
  return (
    <>
      <ProjectMenuItems row={row} place="row" />
      {isPickable(row) && (
        <>
          <MenuSeparator />
          <MenuItem onSelect={() => togglePick(row.repo)}>{t(isPicked ? 'shell.bulk.unpick' : 'shell.bulk.pick')}</MenuItem>
        </>
      )}
    </>
  );
}
