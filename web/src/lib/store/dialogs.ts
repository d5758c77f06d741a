import type { DialogRequest } from './types';
import { useStore } from './use-store';

// Any screen may ask for a dialog; the dialogs' host, mounted at the root, shows the one asked for.

/** Opens one dialog, replacing whichever was open. */
export function openDialog(request: DialogRequest): void {
  useStore.getState().open(request);
}

/** Closes the open dialog, if any. */
export function closeDialog(): void {
  useStore.getState().open(null);
}
