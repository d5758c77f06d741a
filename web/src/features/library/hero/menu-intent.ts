import { t } from '@/i18n';
import { copyText, openExternal } from '@/lib/bridge';
import { openDialog } from '@/lib/store';
import { toast } from '@/lib/toast';
import type { ProjectRow } from '@/lib/types/view';
import type { MenuIntent } from './menu-entries';
import { update } from './operations';

/** Does what a project menu's entry asks; it comes with the menus, just after the first frame. */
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
