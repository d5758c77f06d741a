import { toast } from '@/lib/toast';
import { create } from 'zustand';
import { setLocale } from '@/i18n';
import { type Backend, backend } from '@/lib/bridge/backend';
import { asError } from '@/lib/bridge/shell';
import type { View } from '@/lib/types/view';
import { type LogCounts, allRows, mergeSnapshot, takeLogCounts } from './merge';
import { readSidebarCollapsed, writeSidebarCollapsed } from './sidebar-storage';
import type { LauncherStore } from './types';

export interface StoreDeps {
  backend: () => Promise<Backend>;
  /** Runs the callback at the next animation frame. */
  nextFrame: (callback: () => void) => void;
  setLocale: (tag: string) => void;
  notify: { success: (text: string) => void; error: (text: string) => void };
}

// A hidden or stalled window may hold its animation frames back for as long as it stays so;
// a refresh waits for the next frame only this long, so the page never stops taking snapshots.
export const FRAME_PATIENCE_MS = 250;

/** Runs the callback at the next animation frame, or after FRAME_PATIENCE_MS if none comes. */
export function nextFrameOrSoon(callback: () => void): void {
  let ran = false;
  const once = () => {
    if (ran) return;
    ran = true;
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    callback();
  };
  const frame = requestAnimationFrame(once);
  const timer = setTimeout(once, FRAME_PATIENCE_MS);
}

export const pageDeps: StoreDeps = {
  backend,
  nextFrame: nextFrameOrSoon,
  setLocale,
  notify: { success: (text) => toast.success(text), error: (text) => toast.error(text) },
};

export function createLauncherStore(deps: StoreDeps = pageDeps) {
  // The refresh cycle's three flags belong to this store alone.
  let frameQueued = false;
  let inFlight = false;
  let pending = false;

  return create<LauncherStore>()((set, get) => {
    const refresh = async (): Promise<void> => {
      const fresh: View = await (await deps.backend()).snapshot();
      deps.setLocale(fresh.locale);
      const counts = takeLogCounts(fresh);
      const { snap, logs, picked } = get();
      const mergedLogs: LogCounts = mergeSnapshot(logs, counts);
      const mergedSnap = mergeSnapshot(snap, fresh);
      if (mergedLogs !== logs || mergedSnap !== snap) set({ snap: mergedSnap, logs: mergedLogs });
      const known = new Set(allRows(fresh).map((row) => row.repo));
      const kept = picked.filter((repo) => known.has(repo));
      if (kept.length !== picked.length) set({ picked: kept });
    };

    const startRefresh = (): void => {
      inFlight = true;
      refresh()
        .catch(() => {
          // The store keeps its last snapshot; the next change or action asks again.
        })
        .finally(() => {
          inFlight = false;
          if (pending) {
            pending = false;
            scheduleRefresh();
          }
        });
    };

    const scheduleRefresh = (options: { now?: boolean } = {}): void => {
      if (inFlight) {
        pending = true;
        return;
      }
      if (options.now) {
        startRefresh();
        return;
      }
      if (frameQueued) return;
      frameQueued = true;
      deps.nextFrame(() => {
        frameQueued = false;
        if (inFlight) pending = true;
        else startRefresh();
      });
    };

    return {
      snap: null,
      logs: {},
      view: 'library',
      collapsed: readSidebarCollapsed(),
      search: '',
      tab: 'overview',
      revealDetails: false,
      focusLog: false,
      screenshot: false,
      dialog: null,
      picked: [],

      togglePick: (repo) =>
        set(({ picked }) => ({
          picked: picked.includes(repo) ? picked.filter((other) => other !== repo) : [...picked, repo],
        })),
      clearPicks: () => set({ picked: [] }),
      setView: (view) => set({ view }),
      setSearch: (search) => set({ search }),
      setTab: (tab) => set({ tab }),
      showActivity: () => set({ tab: 'activity', revealDetails: true, focusLog: true }),
      detailsRevealed: () => set({ revealDetails: false }),
      logFocused: () => set({ focusLog: false }),
      setScreenshot: (screenshot) => set({ screenshot }),
      open: (dialog) => set({ dialog }),
      setCollapsed: (collapsed) => {
        writeSidebarCollapsed(collapsed);
        set({ collapsed });
      },
      refresh,
      scheduleRefresh,
      run: async <T>(action: Parameters<LauncherStore['run']>[0], successText?: string, failureText?: (reason: string) => string) => {
        try {
          const answer = (await (await deps.backend()).act(action)) as T;
          if (successText) deps.notify.success(successText);
          scheduleRefresh();
          return answer;
        } catch (reason) {
          const message = asError(reason).message;
          deps.notify.error(failureText ? failureText(message) : message);
          scheduleRefresh();
          return undefined;
        }
      },
    };
  });
}

export type LauncherStoreHook = ReturnType<typeof createLauncherStore>;
