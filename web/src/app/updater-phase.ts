import type { UpdaterView } from '@/lib/types/view';

export type UpdatePhase = 'error' | 'preparing' | 'downloading' | 'installing' | 'restarting';

/** The updater window's phase and, in the error phase, what went wrong (null: "You're up to date"). */
export type PhaseInfo = { phase: Exclude<UpdatePhase, 'error'> } | { phase: 'error'; detail: ErrorDetail };

export type ErrorDetail = { kind: 'text'; text: string } | { kind: 'unfinished' } | { kind: 'current' };

export function updatePhase(updater: UpdaterView | null | undefined, restarting: boolean, errorText: string | null): PhaseInfo {
  if (errorText) return { phase: 'error', detail: { kind: 'text', text: errorText } };
  if (updater?.state === 'failed')
    return { phase: 'error', detail: updater.error ? { kind: 'text', text: updater.error } : { kind: 'unfinished' } };
  if (updater?.state === 'current' || updater?.state === 'idle') return { phase: 'error', detail: { kind: 'current' } };
  if (restarting) return { phase: 'restarting' };
  if (updater?.state === 'downloaded') return { phase: 'installing' };
  if (updater?.state === 'downloading' && updater.total > 0) return { phase: 'downloading' };
  return { phase: 'preparing' };
}

/** Fraction done from 0 to 1, or null while it is not known. */
export function sharedProgress(updater: UpdaterView | null | undefined): number | null {
  if (updater?.state === 'downloaded') return 1;
  if (updater?.state === 'downloading' && updater.total > 0) return Math.min(1, updater.got / updater.total);
  return null;
}
