// The main window's parts that draw nothing on the first screen of a normal start: the
// dialogs' host, the notices and banners the snapshot can raise, the share offer, the new
// release's announcement and the job-end toasts. They come together, just after the first
// frame (late-frame.ts).
export { DialogHost } from '@/features/dialogs';
export { ShareHost } from '@/features/library/insights/share/share-host';
export { SharePrompt } from '@/features/library/insights/share/share-prompt';
export { JobEndToasts } from '@/features/library/list/job-end-toasts';
export { CommandNotice, UnsavedNotice } from './command-notice';
export { OfflineNotice } from './offline-notice';
export { UpdateBanner } from './update-banner';
export { ReleaseAnnouncement } from './use-release-announcement';
