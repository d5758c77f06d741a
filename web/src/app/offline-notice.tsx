import { TriangleAlert } from 'lucide-react';
import { formatList, useT, type MessageKey } from '@/i18n';
import { useStore } from '@/lib/store';
import type { OfflineDrive } from '@/lib/types/view';
import { usePaneStore } from '@/features/settings/pane-store';

const FOLDER_NAMES: Readonly<Record<string, MessageKey>> = {
  install: 'shell.offline.folders.install',
  cache: 'shell.offline.folders.cache',
  saves: 'shell.offline.folders.saves',
  game: 'shell.offline.folders.game',
};

/** The distinct drive names in order of first appearance. */
export function offlineDrives(entries: readonly OfflineDrive[]): string[] {
  return [...new Set(entries.map((entry) => entry.drive))];
}

/** The settings pane that fixes these folders: Game when only the game files are affected. */
export function paneForOffline(entries: readonly OfflineDrive[]): 'game' | 'storage' {
  return entries.every((entry) => entry.what === 'game') ? 'game' : 'storage';
}

/** A status bar while folders the launcher uses sit on a drive that is not plugged in. */
export function OfflineNotice({ entries }: { entries: readonly OfflineDrive[] }) {
  const t = useT();
  const setView = useStore((s) => s.setView);
  const setActive = usePaneStore((s) => s.setActive);
  if (entries.length === 0) return null;
  const folders = entries.map((entry) => {
    const key = FOLDER_NAMES[entry.what];
    return key ? t(key) : entry.what;
  });
  const change = () => {
    setActive(paneForOffline(entries));
    setView('settings');
  };
  return (
    <div role="status" className="no-drag flex items-start gap-3 border-t border-line bg-raised px-5 py-3 text-secondary">
      <TriangleAlert aria-hidden="true" className="mt-0.5 size-4 shrink-0 text-warn" />
      <div className="min-w-0 flex-1">
        <p className="font-semibold text-fg">{t('shell.offline.title', { drives: formatList(offlineDrives(entries)) })}</p>
        <p className="text-fg-2">{t('shell.offline.body', { folders: formatList(folders) })}</p>
      </div>
      <button type="button" onClick={change} className="shrink-0 rounded-sm bg-fill-2 px-3 py-1.5 font-medium text-fg hover:bg-fill-3">
        {t('shell.offline.change')}
      </button>
    </div>
  );
}
