// The page's modal dialogs: one host mounted at the root shows the dialog that the store's
// request names, and screens open a dialog by asking for it here.
import { useStore } from '@/lib/store';
import type { DialogRequest } from '@/lib/store';

export type { DialogRequest } from '@/lib/store';
export { DialogHost } from './dialog-host';

/** Opens one dialog, replacing whichever was open. */
export function openDialog(request: DialogRequest): void {
  useStore.getState().open(request);
}

/** Closes the open dialog, if any. */
export function closeDialog(): void {
  useStore.getState().open(null);
}
