import { backend } from './backend';
import { inShell, invoke } from './shell';

/**
 * Opens a link in the player's browser. Inside the shell its opener, and when that refuses
 * or fails, the back end's `open_link` (which opens only https links; its refusal rejects).
 */
export async function openExternal(url: string): Promise<void> {
  if (!inShell()) {
    window.open(url, '_blank', 'noopener');
    return;
  }
  try {
    await invoke('opener.open_url', { url });
  } catch {
    await (await backend()).act({ type: 'open_link', url });
  }
}

/** A local file as a URL the page may load: the shell's asset protocol; the path itself outside. */
export function assetUrl(path: string): string {
  return inShell() ? `asset://localhost/${encodeURIComponent(path)}` : path;
}
