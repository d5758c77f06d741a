import { detectPlatform } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { View } from '@/lib/types/view';

/**
 * The conditions every settings pane shares, decided in one place so the panes agree:
 * whether work is running (folder moves, tool installs and the launcher's update wait for it)
 * and which system the launcher runs on.
 */
export type PanePlatform = 'windows' | 'macos' | 'linux' | 'other';

/** A job runs, or a project builds in the background. */
export function isBusy(snap: Pick<View, 'job' | 'active_builds'> | null | undefined): boolean {
  if (!snap) return false;
  return snap.job.running || snap.active_builds > 0;
}

/** The snapshot's system; before the first snapshot, the browser's guess. */
export function panePlatform(brandPlatform: string | null | undefined, userAgent?: string): PanePlatform {
  if (brandPlatform === 'windows' || brandPlatform === 'macos' || brandPlatform === 'linux') return brandPlatform;
  return detectPlatform(userAgent);
}

export function useBusy(): boolean {
  return useStore((s) => isBusy(s.snap));
}

export function usePanePlatform(): PanePlatform {
  return panePlatform(useStore((s) => s.snap?.brand.platform));
}
