import { type MessageKey, formatLocale, getLocale, type t } from '@/i18n';

/** A verdict's time: a medium date with a short time, in the page's language. */
export function formatWhen(secondsSince1970: number): string {
  return new Intl.DateTimeFormat(formatLocale(getLocale()), { dateStyle: 'medium', timeStyle: 'short' }).format(
    new Date(secondsSince1970 * 1000),
  );
}

const VERDICT_WORDS: ReadonlyMap<string, MessageKey> = new Map([
  ['pass', 'settings.developer.harness.pass'],
  ['fail', 'settings.developer.harness.fail'],
  ['error', 'settings.developer.harness.error'],
]);

export function verdictWord(result: string, translate: typeof t): string {
  return translate(VERDICT_WORDS.get(result) ?? 'settings.developer.harness.error');
}

/** The verdict's colour: ok, bad or warning. */
export function verdictTone(result: string): string {
  return result === 'pass' ? 'text-ok' : result === 'fail' ? 'text-bad' : 'text-warn';
}
