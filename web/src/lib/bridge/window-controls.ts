import { inShell, invoke } from './shell';

async function windowCommand(command: string): Promise<void> {
  if (!inShell()) return;
  try {
    await invoke(command);
  } catch {
    // A window command that fails leaves the window as it was; there is nothing to tell.
  }
}

export const minimizeWindow = (): Promise<void> => windowCommand('window.minimize');
export const toggleMaximizeWindow = (): Promise<void> => windowCommand('window.toggle_maximize');
export const closeWindow = (): Promise<void> => windowCommand('window.close');
export const startDragging = (): Promise<void> => windowCommand('window.start_dragging');

/** Whether the window fills the screen; false outside the shell or when the shell cannot say. */
export async function isWindowMaximized(): Promise<boolean> {
  if (!inShell()) return false;
  try {
    return (await invoke<unknown>('window.is_maximized')) === true;
  } catch {
    return false;
  }
}

/** The element a press starts a window drag from: inside `.drag`, not inside `.no-drag`. */
export function isDragRegion(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const region = target.closest('.drag, .no-drag');
  return region !== null && region.classList.contains('drag');
}

/**
 * Lets the page's `.drag` areas move the window: a press of the primary button there starts
 * the shell's window drag, a second press in a row (a double click) fills the screen or
 * gives the window its size back. The press is read as a mouse press because its `detail`
 * counts the clicks in a row, which the window drag would otherwise hide from a `dblclick`.
 * The frame calls it once; it answers the operation that removes the listener.
 */
export function installDragRegions(root: Document = document): () => void {
  const onPress = (event: MouseEvent) => {
    if (event.button !== 0 || !isDragRegion(event.target)) return;
    if (event.detail === 2) void toggleMaximizeWindow();
    else if (event.detail <= 1) void startDragging();
  };
  root.addEventListener('mousedown', onPress);
  return () => root.removeEventListener('mousedown', onPress);
}
