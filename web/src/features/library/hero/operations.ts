import { toast } from '@/lib/toast';
import { t } from '@/i18n';
import { copyText, openExternal } from '@/lib/bridge';
import { openDialog, useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import type { MenuIntent } from './menu-entries';

export { openDialog };
export { download, play } from '@/lib/projects/operations';

const store = () => useStore.getState();

export function update(row: ProjectRow): void {
  if (store().snap?.settings.skip_update_warning) void store().run({ type: 'install', repo: row.repo });
  else openDialog({ kind: 'update', repo: row.repo });
}

export async function menuIntent(intent: MenuIntent, row: ProjectRow): Promise<void> {
  try {
    if (intent === 'update') update(row);
    else if (intent === 'uninstall') openDialog({ kind: 'uninstall', repo: row.repo });
    else if (intent === 'openRepo' && row.web_url) await openExternal(row.web_url);
    else if (intent === 'copyLink' && row.web_url) {
      await copyText(row.web_url);
      toast.success(t('library.menu.linkCopied'));
    }
  } catch (error) {
    toast.error(error instanceof Error ? error.message : String(error));
  }
}
