import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { usePaneStore } from '../pane-store';
import { type OfferedPane, offeredPanes, shownPane } from './panes';

/** The panes on offer now and the one shown, for the navigation and the pane area alike. */
export function useOfferedPanes(): { offered: OfferedPane[]; shown: OfferedPane | undefined } {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const snap = useStore((s) => s.snap);
  const active = usePaneStore((s) => s.active);
  const offered = offeredPanes(t, screenshot, snap);
  return { offered, shown: shownPane(offered, active) };
}
