import type { MessageKey } from '@/i18n';

/** One add-on as the back end lists it for a project. */
export interface Addon {
  id: string;
  name: string;
  summary: string;
  warning: string;
  source: string;
  source_url: string | null;
  guide_url: string | null;
  base: string | null;
  switches: string[];
  on: boolean;
  fits: boolean | null;
}

export type AddonStatus = { key: MessageKey; values: Record<string, string>; guide: string | null } | null;

/** The one status line under an add-on, the first that applies. */
export function addonStatus(addon: Addon, installed: boolean): AddonStatus {
  const base = addon.base ?? '';
  if (addon.on) return { key: 'library.addons.on', values: { id: addon.id }, guide: null };
  if (!installed) return { key: 'library.addons.needsInstall', values: {}, guide: null };
  if (addon.fits === null) return null;
  if (addon.fits) return base === '' ? null : { key: 'library.addons.fits', values: { base }, guide: null };
  if (addon.guide_url) return { key: 'library.addons.notFit', values: { base }, guide: addon.guide_url };
  return { key: 'library.addons.notFitNoGuide', values: { base }, guide: null };
}

/** Whether the add-on's switch is locked: jobs and patching come first, and an add-on that does not fit stays off. */
export function addonLocked(addon: Addon, installed: boolean, buildRunning: boolean, applying: boolean): boolean {
  if (buildRunning || applying) return true;
  return !addon.on && (!installed || addon.fits === false);
}
