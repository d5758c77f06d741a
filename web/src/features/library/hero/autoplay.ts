import { useEffect } from 'react';
import { toast } from '@/lib/toast';
import { t } from '@/i18n';
import { allRows, useStore } from '@/lib/store';
import { play } from './operations';

const COUNTDOWN_SECONDS = 5;

/**
 * Counts down the snapshot's autoplay project in a toast that stays until closed, then plays it.
 * Cancel or closing the toast ends the countdown without playing; a changed `autoplay` or the
 * screen going away stops it silently.
 */
export function useAutoplay(): void {
  const repo = useStore((s) => s.snap?.autoplay ?? null);
  useEffect(() => {
    if (!repo) return;
    const id = `autoplay:${repo}`;
    const store = useStore.getState();
    const row = allRows(store.snap).find((r) => r.repo === repo);
    const name = row?.name ?? repo;
    let seconds = COUNTDOWN_SECONDS;
    let ended = false;
    const end = (andPlay: boolean) => {
      if (ended) return;
      ended = true;
      clearInterval(timer);
      toast.dismiss(id);
      void useStore.getState().run({ type: 'cancel_autoplay' }).then(() => {
        if (andPlay) void play(repo);
      });
    };
    const show = () =>
      toast(t('library.action.autoplay', { name, seconds }), {
        id,
        duration: Infinity,
        action: { label: t('common.cancel'), onClick: () => end(false) },
        onDismiss: () => end(false),
      });
    show();
    const timer = setInterval(() => {
      seconds -= 1;
      if (seconds <= 0) end(true);
      else show();
    }, 1_000);
    return () => {
      if (ended) return;
      ended = true;
      clearInterval(timer);
      toast.dismiss(id);
    };
  }, [repo]);
}
