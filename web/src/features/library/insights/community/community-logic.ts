import { t } from '@/i18n';
import type { BenchComparison, ComparisonClass, ComparisonRow } from '@/lib/types/view';

/** The class to show: the one picked by name when the view has it, else the player's own. */
export function shownClass(view: BenchComparison | null, picked: string | null): ComparisonClass | null {
  if (!view) return null;
  const byPick = picked != null ? view.classes.find((entry) => entry.gpu === picked) : undefined;
  if (byPick) return byPick;
  return view.yours != null ? (view.classes[view.yours] ?? null) : null;
}

/** Whether the figures come from cards of similar speed rather than the player's model. */
export function isTierMatch(view: BenchComparison, shown: ComparisonClass): boolean {
  return view.yours != null && view.classes[view.yours] === shown && view.matched === 'tier';
}

export const hasData = (row: ComparisonRow) => row.level !== 'none';

/** The player's build when it has data, else the first build with data, else the first. */
export function mainRow(shown: ComparisonClass): ComparisonRow | null {
  return shown.rows.find((row) => row.yours && hasData(row)) ?? shown.rows.find(hasData) ?? shown.rows[0] ?? null;
}

/** The row whose figures count (the verdict, the strip), when there is one. */
export function communityResult(view: BenchComparison | null, shown: ComparisonClass | null): ComparisonRow | null {
  if (!view || view.status === 'missing' || !shown) return null;
  const main = mainRow(shown);
  return main && hasData(main) ? main : null;
}

export type LevelTone = 'ok' | 'warn' | 'faint';

export function levelLabel(row: ComparisonRow): { text: string; tone: LevelTone } {
  if (row.level === 'full') return { text: t('bench.community.level.full'), tone: 'ok' };
  if (row.level === 'early') return { text: t('bench.community.level.early', { count: row.n }), tone: 'warn' };
  return { text: t('bench.community.level.none'), tone: 'faint' };
}

export function levelNote(view: BenchComparison, row: ComparisonRow): string {
  const { threshold } = view;
  if (row.level === 'full') return t('bench.community.levelNote.full', { players: row.n, pcs: row.pcs });
  if (row.level === 'early')
    return t('bench.community.levelNote.early', { early: threshold.early, accounts: threshold.accounts, pcs: threshold.pcs });
  return t('bench.community.levelNote.none', { players: row.n, accounts: threshold.accounts });
}

/** The settings the row's players ran with, as one line. */
export function settingsLine(row: ComparisonRow): string {
  const parts: string[] = [];
  if (row.cfg.rt) parts.push(t('bench.community.cfgRt'));
  const upscaler = row.cfg.up;
  if (upscaler == null) parts.push(t('bench.community.cfgUpUnknown'));
  else parts.push(upscaler === 'off' ? t('bench.community.cfgNative') : upscaler);
  if (row.cfg.fg) parts.push(t('bench.community.cfgFg'));
  if (row.cfg.run) parts.push(row.cfg.run);
  return t('bench.community.cfg', { cfg: parts.join(', ') });
}

/** How many hours of play the crash rate rests on, once there is at least one. */
export function hoursNote(hours: number | null): string | null {
  if (hours == null || hours < 1) return null;
  return t('bench.community.hours', { count: Math.round(hours) });
}

export const LEVEL_TONE_CLASS: Readonly<Record<LevelTone, string>> = {
  ok: 'text-ok',
  warn: 'text-warn',
  faint: 'text-fg-4',
};
