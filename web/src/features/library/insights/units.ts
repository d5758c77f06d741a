import { formatLocale, formatNumber, getLocale, t } from '@/i18n';
import type { Telemetry } from '@/lib/types/view';

// The units every insight shares: the play report, the community figures and the share dialog.

/** A figure with at most one fraction digit, in the page's number format. */
export function formatFigure(value: number, fractionDigits = 1): string {
  return formatNumber(value, { maximumFractionDigits: fractionDigits });
}

export function formatFps(value: number): string {
  return t('bench.unit.fps', { value: formatFigure(value) });
}

/** A memory size given in GB; under 1 GB in whole MB (at least 1), so a small program never reads "0 GB". */
export function formatGb(value: number): string {
  if (value > 0 && value < 0.95) return t('bench.unit.mb', { value: formatFigure(Math.max(1, Math.round(value * 1024)), 0) });
  return t('bench.unit.gb', { value: formatFigure(value) });
}

/** A fraction (0.25) as a whole percentage ("25 %"). */
export function formatShare(fraction: number): string {
  return t('bench.unit.percent', { value: formatFigure(Math.round(fraction * 100), 0) });
}

export function formatDuration(seconds: number): string {
  if (seconds < 60) return t('bench.unit.seconds', { value: formatFigure(Math.round(seconds), 0) });
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return t('bench.unit.minutes', { value: formatFigure(minutes, 0) });
  return t('bench.unit.hoursMinutes', {
    hours: formatFigure(Math.floor(minutes / 60), 0),
    minutes: formatFigure(minutes % 60, 0),
  });
}

/**
 * A duration as the back end writes it ("<1s", "45s", "12m", "1h 18m": a project's play time)
 * in the page's units; any other text is shown as it came.
 */
export function backEndDuration(text: string): string {
  const whole = (value: string) => formatFigure(Number(value), 0);
  if (text === '<1s') return t('bench.unit.seconds', { value: '<1' });
  let match = /^(\d+)s$/.exec(text);
  if (match) return t('bench.unit.seconds', { value: whole(match[1]!) });
  match = /^(\d+)m$/.exec(text);
  if (match) return t('bench.unit.minutes', { value: whole(match[1]!) });
  match = /^(\d+)h (\d+)m$/.exec(text);
  if (match) return t('bench.unit.hoursMinutes', { hours: whole(match[1]!), minutes: whole(match[2]!) });
  return text;
}

/** A build as "kind:commit" shortened to its first 7 characters; ZIP digests say so. */
export function buildReference(build: string | null | undefined): string | null {
  if (!build) return null;
  const colon = build.indexOf(':');
  if (colon < 0) return null;
  const short = build.slice(colon + 1, colon + 8);
  return build.slice(0, colon) === 'zip' ? `ZIP ${short}` : short;
}

const sessionTimeFormats = new Map<string, Intl.DateTimeFormat>();

/** A session's Unix time as a medium date and a short time of the page's language. */
export function formatSessionTime(at: number): string {
  const tag = formatLocale(getLocale());
  let format = sessionTimeFormats.get(tag);
  if (!format) {
    format = new Intl.DateTimeFormat(tag, { dateStyle: 'medium', timeStyle: 'short' });
    sessionTimeFormats.set(tag, format);
  }
  return format.format(at * 1000);
}

/** The share of pipelines loaded from the cache, when the build counted both kinds. */
export function cacheHitRate(tel: Telemetry | null): number | null {
  if (!tel || tel.pmade == null || tel.ploaded == null) return null;
  const total = tel.pmade + tel.ploaded;
  return total === 0 ? null : tel.ploaded / total;
}

export function yesNo(value: boolean | null | undefined): string {
  if (value == null) return t('bench.unit.unknown');
  return t(value ? 'bench.unit.yes' : 'bench.unit.no');
}
