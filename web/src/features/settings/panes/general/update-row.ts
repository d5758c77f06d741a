import type { MessageKey } from '@/i18n';
import type { UpdaterView } from '@/lib/types/view';

/** What the updates row shows for an updater record: pure, so each state can be checked alone. */
export interface UpdateRowModel {
  label: { key: MessageKey; tag?: string };
  hint: { kind: 'text'; text: string } | { kind: 'limited'; until: number } | null;
  control:
    | { kind: 'install'; text: MessageKey }
    | { kind: 'restart' }
    | { kind: 'spinner' }
    | { kind: 'check' };
  /** The releases page button: the primary Download page while the code host limits us. */
  releases: 'page' | 'notes';
}

const LABELS: Readonly<Record<string, MessageKey>> = {
  downloaded: 'settings.updates.ready',
  checking: 'settings.updates.checking',
  downloading: 'settings.updates.downloading',
  failed: 'settings.updates.failed',
};

export function updateRow(updater: UpdaterView, now: number): UpdateRowModel {
  const { state } = updater;
  const label =
    state === 'available'
      ? { key: 'settings.updates.available' as const, tag: updater.tag ?? '' }
      : { key: LABELS[state] ?? ('settings.updates.current' as const) };

  const until = updater.limited_until;
  let hint: UpdateRowModel['hint'] = null;
  if (updater.restart_error) hint = { kind: 'text', text: updater.restart_error };
  else if (state === 'failed' && until != null && until > now) hint = { kind: 'limited', until };
  else if (updater.error) hint = { kind: 'text', text: updater.error };

  let control: UpdateRowModel['control'];
  if (state === 'available') control = { kind: 'install', text: updater.self_update ? 'settings.updates.install' : 'shell.update.page' };
  else if (state === 'downloaded') control = { kind: 'restart' };
  else if (state === 'checking' || state === 'downloading') control = { kind: 'spinner' };
  else control = { kind: 'check' };

  return { label, hint, control, releases: until != null ? 'page' : 'notes' };
}
