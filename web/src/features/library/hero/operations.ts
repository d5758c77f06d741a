import { openDialog, useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';

export { openDialog };
export { download, play } from '@/lib/projects/operations';

const store = () => useStore.getState();

export function update(row: ProjectRow): void {
  if (store().snap?.settings.skip_update_warning) void store().run({ type: 'install', repo: row.repo });
  else openDialog({ kind: 'update', repo: row.repo });
}
