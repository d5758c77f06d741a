import { formatList, t } from '@/i18n';
import type { PcProfile, ProjectRow } from '@/lib/types/view';
import { formatGb, memoryLevel } from './memory';
import { firstCard } from './profile';

export type RatingLevel = 'good' | 'close' | 'concern' | 'unknown';

export interface RatingItem {
  label: string;
  value: string | null;
  level: RatingLevel;
  note: string;
}

export interface Rating {
  level: RatingLevel;
  headline: string;
  warning: string | null;
  gpu: RatingItem;
  ram: RatingItem;
  vram: RatingItem;
  commit: RatingItem;
}

type RatedRow = Pick<ProjectRow, 'gpu' | 'reported' | 'commit_short'>;

const makerWord = /^(NVIDIA|AMD|Intel\(R\)) /i;

/** Whether the project was made for the player's card; null when that cannot be said. */
function madeForCard(row: RatedRow, profile: PcProfile | null): boolean | null {
  const card = firstCard(profile);
  if (!card || row.gpu.length === 0 || (card.vendor !== 'NVIDIA' && card.vendor !== 'AMD')) return null;
  const vendor = card.vendor.toLowerCase();
  return row.gpu.some((maker) => maker.toLowerCase() === vendor);
}

function cardItem(row: RatedRow, profile: PcProfile | null, cards: string): RatingItem {
  const card = firstCard(profile);
  const made = madeForCard(row, profile);
  const note =
    made === true
      ? t('format.compat.madeForYours', { vendor: card?.vendor ?? '' })
      : row.gpu.length === 0
        ? t('format.compat.noCards')
        : t('format.compat.madeFor', { cards });
  return {
    label: t('format.compat.graphicsCard'),
    value: card ? card.name.replace(makerWord, '') : null,
    level: made === null ? 'unknown' : made ? 'good' : 'concern',
    note,
  };
}

function memoryItem(label: string, have: number | null | undefined, reported: number | null): RatingItem {
  const known = have != null && have !== 0 && reported != null && reported !== 0;
  const level: RatingLevel = known ? memoryLevel(have, reported) : 'unknown';
  let note: string;
  if (reported == null) note = t('format.compat.noUsage');
  else {
    const amount = formatGb(reported);
    if (level === 'good') note = t('format.compat.memoryAbove', { amount });
    else if (level === 'close') note = t('format.compat.memoryClose', { amount });
    else if (level === 'concern') note = t('format.compat.memoryBelow', { amount });
    else note = t('format.compat.authorReported', { amount });
  }
  return { label, value: have != null ? formatGb(have) : null, level, note };
}

function commitItem(row: RatedRow, profile: PcProfile | null): RatingItem {
  const limit = profile?.commit_limit_gb ?? null;
  const peak = row.reported.commit_gb;
  const short = row.commit_short;
  let note: string;
  if (peak == null) note = t('format.compat.noPeakCommit');
  else if (short == null) note = t('format.compat.commitNotRead');
  else note = t(short ? 'format.compat.commitBelow' : 'format.compat.commitAbove', { amount: formatGb(peak) });
  return {
    label: t('format.compat.commitLimit'),
    value: limit != null ? formatGb(limit) : null,
    level: short == null ? 'unknown' : short ? 'concern' : 'good',
    note,
  };
}

function overall(items: readonly RatingItem[]): RatingLevel {
  for (const level of ['concern', 'close', 'good'] as const) if (items.some((item) => item.level === level)) return level;
  return 'unknown';
}

const gb = (value: number | null | undefined) => (value != null ? formatGb(value) : '');

/** How well a project suits the player's PC, from what its author reported. */
export function rateProject(row: RatedRow, profile: PcProfile | null): Rating {
  const cards = formatList(row.gpu);
  const card = firstCard(profile);
  const gpu = cardItem(row, profile, cards);
  const ram = memoryItem(t('format.compat.systemMemory'), profile?.ram_gb, row.reported.ram_gb);
  const vram = memoryItem(t('format.compat.videoMemory'), card?.vram_gb, row.reported.vram_gb);
  const commit = commitItem(row, profile);
  const level = overall([gpu, ram, vram, commit]);

  const headline =
    level === 'concern'
      ? gpu.level === 'concern'
        ? t('format.compat.headlineCard', { cards })
        : t('format.compat.headlineMemory')
      : level === 'close'
        ? t('format.compat.headlineClose')
        : level === 'good'
          ? t('format.compat.headlineGood')
          : t('format.compat.headlineUnknown');

  let warning: string | null = null;
  if (gpu.level === 'concern') warning = t('format.compat.warnCards', { cards, vendor: card?.vendor ?? '' });
  else if (ram.level === 'concern')
    warning = t('format.compat.warnRam', { used: gb(row.reported.ram_gb), have: gb(profile?.ram_gb) });
  else if (vram.level === 'concern')
    warning = t('format.compat.warnVram', { used: gb(row.reported.vram_gb), have: gb(card?.vram_gb) });
  else if (commit.level === 'concern')
    warning = t('format.compat.warnCommit', { used: gb(row.reported.commit_gb), have: gb(profile?.commit_limit_gb) });
  else if (level === 'close') warning = t('format.compat.warnClose');

  return { level, headline, warning, gpu, ram, vram, commit };
}
