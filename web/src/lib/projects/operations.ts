// The project operations that more than one screen starts: Download, which may have to
// ask for trust in the author first, and Play, whose answer may ask for a preset or a save.
import { toast } from '@/lib/toast';
import { t } from '@/i18n';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';

/** A first install of a Git project from the list asks for trust in its author, once per project. */
export function downloadNeedsTrust(row: ProjectRow, trusted: readonly string[]): boolean {
  return !(row.installed || row.custom || row.kind !== 'git' || trusted.includes(row.repo));
}

/** Installs at once where trust is settled, else asks the player to trust the project first. */
export function download(row: ProjectRow): void {
  const { snap, open, run } = useStore.getState();
  if (downloadNeedsTrust(row, snap?.settings.trusted ?? [])) open({ kind: 'trust', repo: row.repo });
  else void run({ type: 'install', repo: row.repo });
}

interface PlayAnswer {
  next?: string;
  choice?: unknown;
}

/** Play; the answer may ask for a preset choice or the saves first. */
export async function play(repo: string): Promise<void> {
  const { open, run } = useStore.getState();
  const answer = await run<PlayAnswer | null>({ type: 'play', repo });
  if (!answer) return;
  if (answer.next === 'presets') open({ kind: 'presets', repo, choice: answer.choice });
  else if (answer.next === 'saves') open({ kind: 'saves', repo });
  else toast(t('library.action.starting'));
}
