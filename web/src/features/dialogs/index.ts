// The page's modal dialogs: one host mounted at the root shows the dialog that the store's
// request names, and screens open a dialog by asking the store for it.
export type { DialogRequest } from '@/lib/store';
export { closeDialog, openDialog } from '@/lib/store';
export { DialogHost } from './dialog-host';
