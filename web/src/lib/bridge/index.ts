// The page's one way to the back end and the shell's services.
export {
  type AgentEvent,
  type AgentEventsReply,
  type Backend,
  type MockBackend,
  CHANGE_EVENT,
  backend,
} from './backend';
export { act, agentEvents, probeLink, projectUpdateNotes, windowLook } from './commands';
export { type FileFilter, pickFile, pickFolder, pickSavePath } from './dialogs';
export { copyText } from './clipboard';
export { assetUrl, openExternal } from './links';
export { type DetectedPlatform, detectPlatform } from './platform';
export {
  closeWindow,
  installDragRegions,
  isDragRegion,
  isWindowMaximized,
  minimizeWindow,
  startDragging,
  toggleMaximizeWindow,
} from './window-controls';
export { inShell, windowLabel } from './shell';
