import type { ProjectRow } from '@/lib/types/view';
import { AddonsGroup } from './addons-group';
import { ArgumentsGroup, BranchGroup, SwitchesGroup } from './launch-fields';
import { PresetsGroup } from './presets-group';

export function LaunchTab({ row }: { row: ProjectRow }) {
  const git = row.kind === 'git';
  return (
    <div className="flex max-w-3xl flex-col gap-6">
      {git && <BranchGroup row={row} />}
      <ArgumentsGroup row={row} />
      {!row.standalone && <SwitchesGroup row={row} />}
      {git && !row.standalone && <AddonsGroup row={row} />}
      <PresetsGroup row={row} />
    </div>
  );
}
