import type { Action, BulkKind } from '@/lib/types/action';
import type { View } from '@/lib/types/view';
import type { LogCounts } from './merge';

export type ScreenView = 'library' | 'mods' | 'settings';

/** The one dialog that is open, chosen by `kind`. */
export type DialogRequest =
  | { kind: 'import' }
  | { kind: 'uninstall'; repo: string }
  | { kind: 'update'; repo: string }
  | { kind: 'bulk'; action: BulkKind; repos: string[] }
  | { kind: 'setup'; repo: string }
  | { kind: 'trust'; repo: string }
  | { kind: 'saves'; repo: string }
  | { kind: 'presets'; repo: string; choice: unknown }
  | { kind: 'notice' };

export interface StoreFields {
  snap: View | null;
  logs: LogCounts;
  view: ScreenView;
  collapsed: boolean;
  search: string;
  tab: string;
  /** The details panel was asked to come into view; the library screen scrolls to it, then clears this. */
  revealDetails: boolean;
  /** The log box was asked for the focus (View log); the box takes it once shown, then clears this. */
  focusLog: boolean;
  screenshot: boolean;
  dialog: DialogRequest | null;
  picked: string[];
}

export interface StoreOperations {
  togglePick(repo: string): void;
  clearPicks(): void;
  setView(view: ScreenView): void;
  setSearch(search: string): void;
  setTab(tab: string): void;
  /** Opens the Activity tab and asks for the details panel in view and the focus on the log: what View log does. */
  showActivity(): void;
  /** The library screen has brought the details panel into view. */
  detailsRevealed(): void;
  /** The log box has taken the focus it was asked for. */
  logFocused(): void;
  setScreenshot(on: boolean): void;
  open(dialog: DialogRequest | null): void;
  setCollapsed(collapsed: boolean): void;
  /** Asks for a snapshot and merges it in; rejects when the snapshot fails. */
  refresh(): Promise<void>;
  /**
   * Coalesces refreshes: one per animation frame, one in flight, at most one pending. `now`
   * asks at once instead of at the next frame (the first snapshot, which the page's first
   * frame of the library waits for).
   */
  scheduleRefresh(options?: { now?: boolean }): void;
  /**
   * Sends an action: on success an optional success toast and the answer; on failure an
   * error toast with the back end's sentence (worded by `failureText` around it when given)
   * and no answer (undefined). Both refresh.
   */
  run<T = unknown>(action: Action, successText?: string, failureText?: (reason: string) => string): Promise<T | undefined>;
}

export type LauncherStore = StoreFields & StoreOperations;
