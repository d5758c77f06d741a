// The page's one source of state: the latest snapshot, the log counts and the view
// preferences, with the refresh cycle and `run` through which screens send actions.
export { createLauncherStore, type StoreDeps } from './create-store';
export { type LogCounts, allRows, mergeSnapshot, takeLogCounts } from './merge';
export {
  type JobState,
  type ShownNames,
  jobState,
  selectedProject,
  shownNames,
  useJob,
  useScreenshotNames,
  useSelectedProject,
} from './selectors';
export { SIDEBAR_COLLAPSED_KEY } from './sidebar-storage';
export type { DialogRequest, LauncherStore, ScreenView, StoreFields, StoreOperations } from './types';
export { useStore } from './use-store';
export { connectMainWindowEarly, useBackendConnection } from './connection';
export { closeDialog, openDialog } from './dialogs';
