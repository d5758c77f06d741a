import type { MessageKey, MessageValues } from '@/i18n';
import type { NvidiaView } from '@/lib/types/view';

type Translate = (key: MessageKey, values?: MessageValues) => string;

/** The NVIDIA row's hint: the back end's progress while it fetches, then its last word, else ready or missing. */
export function nvidiaHint(nvidia: Pick<NvidiaView, 'busy' | 'status' | 'ready'>, t: Translate): string {
  if (nvidia.busy) return nvidia.status ?? '';
  if (nvidia.status) return nvidia.status;
  return t(nvidia.ready ? 'settings.nvidia.ready' : 'settings.nvidia.missing');
}

/** The FSR row's hint: the chosen file while it is there, else why there is none. */
export function fsrHint(path: string | null, ok: boolean, t: Translate): string {
  if (path === null) return t('settings.fsr.none');
  return ok ? path : t('settings.fsr.gone');
}
