import { t } from '@/i18n';
import type { CardMaker, ClueKind, ProbedFile } from '@/lib/types/view';

export const CLUE_WEIGHTS: Readonly<Record<ClueKind, number>> = { dll: 6, program: 5, cargo: 4, name: 3, key: 3, text: 2 };

const MAKERS: readonly CardMaker[] = ['nvidia', 'amd', 'intel'];

export const makerLabel = (maker: CardMaker): string => t(`dialogs.import.makers.${maker}`);

/** Why an offered file is or is not tied to a graphics-card maker, as one line. */
export function fileReason(file: Pick<ProbedFile, 'extra' | 'clues'>): string {
  if (file.extra) return t('dialogs.import.helper');
  const score = (maker: CardMaker) =>
    file.clues.reduce((sum, clue) => (clue.vendor === maker ? sum + CLUE_WEIGHTS[clue.kind] : sum), 0);
  // A stable sort keeps nvidia, amd, intel among equal scores.
  const ranked = MAKERS.map((maker) => ({ maker, score: score(maker) })).sort((a, b) => b.score - a.score);
  const [top, second] = ranked as [(typeof ranked)[0], (typeof ranked)[0]];
  if (top.score === 0) return t('dialogs.import.noMaker');
  if (top.score === second.score) return t('dialogs.import.severalMakers');
  let best: ProbedFile['clues'][number] | null = null;
  for (const clue of file.clues) {
    if (clue.vendor === top.maker && (!best || CLUE_WEIGHTS[clue.kind] > CLUE_WEIGHTS[best.kind])) best = clue;
  }
  if (!best) return t('dialogs.import.noMaker');
  return t(`dialogs.import.why.${best.kind}`, { maker: makerLabel(top.maker), detail: best.detail });
}

/** Whole megabytes, never less than one. */
export const sizeInMb = (bytes: number): number => Math.max(1, Math.round(bytes / 1_048_576));
