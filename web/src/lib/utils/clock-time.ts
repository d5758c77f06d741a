import { formatLocale, getLocale } from '@/i18n';

/** Hour and minute of a moment, two digits each, in the page's language. */
export function clockTime(moment: number): string {
  return new Intl.DateTimeFormat(formatLocale(getLocale()), { hour: '2-digit', minute: '2-digit' }).format(moment);
}
