import { t } from '@/i18n';
import { shortCommit } from '@/lib/compat';
import type { Action } from '@/lib/types/action';
import type { ProjectRow, View } from '@/lib/types/view';

export type MenuIntent = 'update' | 'openRepo' | 'copyLink' | 'uninstall';

export type MenuEntry =
  | { kind: 'separator'; id: string }
  | {
      kind: 'item';
      id: string;
      label: string;
      disabled: boolean;
      danger?: boolean;
      /** An action to send, with the toast on success, or something the page does itself. */
      send?: { action: Action; success?: string };
      intent?: MenuIntent;
    };

type Snap = Pick<View, 'job' | 'active_builds' | 'settings' | 'files'>;

export interface MenuContext {
  /** The hero's "More" menu, or the list row's context menu. */
  place: 'hero' | 'row';
  screenshot: boolean;
}

/** The entries of a project's menu, in order; the two places share most of them. */
export function menuEntries(row: ProjectRow, snap: Snap, { place, screenshot }: MenuContext): MenuEntry[] {
  const repo = row.repo;
  const busy = snap.job?.running === true || snap.active_builds > 0;
  const reinstallBlocked = snap.job?.running === true || row.build_job?.running === true;
  const gitInstalled = row.installed && row.kind === 'git';
  const out: MenuEntry[] = [];
  const item = (id: string, label: string, disabled: boolean, rest: Partial<MenuEntry & { kind: 'item' }> = {}) =>
    out.push({ kind: 'item', id, label, disabled, ...rest });
  const send = (action: Action, success?: string) => ({ send: { action, success } });
  const separator = (id: string) => out.push({ kind: 'separator', id });

  item('favorite', t(row.favorite ? 'library.menu.unfavorite' : 'library.menu.favorite'), false, send({ type: 'set_favorite', repo, on: !row.favorite }));
  item('watch', t(row.watched ? 'library.menu.unwatch' : 'library.menu.watch'), false, send({ type: 'set_watched', repo, on: !row.watched }));
  separator('after-marks');
  if (place === 'row' && row.installed && row.update)
    item('update', t('library.action.update'), reinstallBlocked, { intent: 'update' });
  if (row.playtime) {
    const include = snap.settings.include_exact_60_fps;
    item('reset-fps', t('library.hero.resetPersonalFps'), busy, send({ type: 'reset_personal_fps', repo }));
    item('sixty', t(include ? 'library.hero.exclude60Fps' : 'library.hero.include60Fps'), false, send({ type: 'set_include_exact60_fps', include: !include }));
    if (place === 'hero') separator('after-fps');
  }
  if (gitInstalled) item('check', t('library.menu.checkUpdates'), row.checking, send({ type: 'check_repo', repo }));
  if (place === 'hero' && row.installed) item('fix', t('library.fix'), busy, send({ type: 'fix', repo }));
  if (place === 'hero' && row.installed && snap.settings.developer.on)
    item('dev-run', t('library.menu.devRun'), busy, send({ type: 'dev_run', repo }));
  if (row.installed && !row.standalone && row.kind !== 'local')
    item('warm', t('library.menu.warm'), busy || !snap.files.ok, send({ type: 'warm', repo }));
  if (place === 'row' && row.installed && row.own_launcher) {
    const name = row.own_launcher.name;
    const label = t(row.own_launcher.ready ? 'library.menu.openOwnLauncher' : 'library.menu.getOwnLauncher', { name });
    item('own-launcher', label, busy, send({ type: 'open_own_launcher', repo }));
  }
  if (place === 'hero' && row.previous_build !== null) {
    const commit = shortCommit(row.previous_build);
    const label = commit ? t('library.note.restoreCommit', { commit }) : t('library.note.restore');
    item('rollback', label, busy, send({ type: 'rollback', repo }));
  }
  if (gitInstalled) item('reinstall', t('library.menu.reinstall'), reinstallBlocked, { intent: 'update' });
  if (!screenshot)
    item('folder', t('library.menu.showInFolder'), !row.installed, send({ type: 'open', what: 'project_folder', repo }));
  if (row.web_url && !screenshot) {
    if (place === 'hero') item('open-repo', t('library.hero.openRepo'), false, { intent: 'openRepo' });
    item('copy-link', t('library.menu.copyLink'), false, { intent: 'copyLink' });
  }
  if ((row.installed && row.kind !== 'local') || row.custom) separator('before-danger');
  if (row.installed && row.kind !== 'local')
    item('uninstall', t('library.menu.uninstall'), busy, { danger: true, intent: 'uninstall' });
  if (row.custom && row.kind === 'git')
    item('remove', t('library.menu.remove'), false, { danger: true, ...send({ type: 'remove_custom', repo }, t('library.menu.removed')) });
  return out;
}

/**
 * The entries of a menu that is open, laid out as it opened: each entry of the opening with its
 * state now, one that has gone since left in its place and unavailable, and one that has come
 * since left out until the menu opens again. A snapshot that lands while the pointer is on the
 * menu never moves an entry from under it.
 */
export function entriesAsOpened(opened: readonly MenuEntry[], now: readonly MenuEntry[]): MenuEntry[] {
  return opened.map((first) => {
    const current = now.find((entry) => entry.id === first.id);
    if (current) return current;
    return first.kind === 'separator' ? first : { kind: 'item', id: first.id, label: first.label, disabled: true, danger: first.danger };
  });
}
