import { useEffect } from 'react';
import { toast } from '@/lib/toast';
import { t } from '@/i18n';
import type { UpdaterView } from '@/lib/types/view';
import { ANNOUNCED_KEY, needsAnnouncement, readTag, writeTag } from './update-logic';

/** How long the new-release toast stays. */
export const ANNOUNCEMENT_MS = 12_000;

/** Announces each new release once, with a toast whose Update button starts it. */
export function useReleaseAnnouncement(updater: UpdaterView | null | undefined, update: () => void): void {
  const state = updater?.state;
  const tag = updater?.tag ?? null;
  useEffect(() => {
    if (!needsAnnouncement(state, tag, readTag(ANNOUNCED_KEY))) return;
    writeTag(ANNOUNCED_KEY, tag);
    toast(t('shell.update.out', { tag }), {
      description: t('shell.update.outHint'),
      duration: ANNOUNCEMENT_MS,
      closeButton: true,
      action: { label: t('common.update'), onClick: update },
    });
    // Only a change of state or tag announces; a new `update` callback alone does not.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- `update` is left out on purpose (above)
  }, [state, tag]);
}

/** The announcement as one of the frame's late parts: it draws nothing, its toast comes later anyway. */
export function ReleaseAnnouncement({ updater, update }: { updater: UpdaterView | null | undefined; update: () => void }): null {
  useReleaseAnnouncement(updater, update);
  return null;
}
