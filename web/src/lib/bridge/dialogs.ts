import { inShell, invoke } from './shell';

export interface FileFilter {
  name: string;
  extensions: string[];
}

async function chosenPath(command: string, args: Record<string, unknown>): Promise<string | null> {
  if (!inShell()) return null;
  const answer = await invoke<unknown>(command, args);
  return typeof answer === 'string' && answer !== '' ? answer : null;
}

/** The shell's folder chooser: the chosen folder, or null when cancelled or outside the shell. */
export function pickFolder(title: string): Promise<string | null> {
  return chosenPath('dialog.open', { title, directory: true, multiple: false });
}

/** The shell's chooser for one file. */
export function pickFile(title: string, filters: FileFilter[]): Promise<string | null> {
  return chosenPath('dialog.open', { title, directory: false, multiple: false, filters });
}

/** The shell's save dialog, starting at `defaultPath`. */
export function pickSavePath(title: string, defaultPath: string, filters: FileFilter[]): Promise<string | null> {
  return chosenPath('dialog.save', { title, defaultPath, filters });
}
