import type { UpdaterView } from '@/lib/types/view';

/** Release tags the sidebar's update banner remembers, one per key. */
export const ANNOUNCED_KEY = 'kelvoranth.launcher-update-announced';
export const LATER_KEY = 'kelvoranth.launcher-update-later';

export function readTag(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeTag(key: string, tag: string): void {
  try {
    localStorage.setItem(key, tag);
  } catch {
    // Storage may be full or refused; the banner then simply asks again.
  }
}

/** True when this updater state names a release not yet announced by a toast. */
export function needsAnnouncement(
  state: UpdaterView['state'] | undefined,
  tag: string | null | undefined,
  announced: string | null,
): tag is string {
  return state === 'available' && !!tag && announced !== tag;
}

/** What the failed card's detail line says: a clock time while the code host refuses us, else the back end's text. */
export type FailedDetail = { kind: 'limited'; until: number } | { kind: 'error'; text: string | null };

export type BannerCard =
  | { kind: 'available'; tag: string }
  | { kind: 'downloading'; tag: string }
  | { kind: 'downloaded'; tag: string; restartError: string | null }
  | { kind: 'failed'; tag: string; detail: FailedDetail };

/** The sidebar's update card for this updater record, or null when none is shown. */
export function bannerCard(updater: UpdaterView | null | undefined, laterTag: string | null, now: number): BannerCard | null {
  const tag = updater?.tag;
  if (!updater || !tag) return null;
  switch (updater.state) {
    case 'available':
      return laterTag === tag ? null : { kind: 'available', tag };
    case 'downloading':
      return { kind: 'downloading', tag };
    case 'downloaded':
      return { kind: 'downloaded', tag, restartError: updater.restart_error ?? null };
    case 'failed': {
      const until = updater.limited_until;
      const detail: FailedDetail =
        until != null && until > now ? { kind: 'limited', until } : { kind: 'error', text: updater.error ?? null };
      return { kind: 'failed', tag, detail };
    }
    default:
      return null;
  }
}

/** The text of a rejected command: the back end rejects with its sentence. */
export function failureText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
