export const SIDEBAR_COLLAPSED_KEY = 'kelvoranth.sidebar-collapsed';

function storage(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

/** Folded only when the key holds "1"; an unreadable storage reads as unfolded. */
export function readSidebarCollapsed(): boolean {
  try {
    return storage()?.getItem(SIDEBAR_COLLAPSED_KEY) === '1';
  } catch {
    return false;
  }
}

export function writeSidebarCollapsed(collapsed: boolean): void {
  try {
    storage()?.setItem(SIDEBAR_COLLAPSED_KEY, collapsed ? '1' : '0');
  } catch {
    // A storage that refuses keeps the old choice for the next start; this one still folds.
  }
}
