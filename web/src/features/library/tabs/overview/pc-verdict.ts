import type { RatingLevel } from '@/lib/compat';

export type VerdictKey = 'good' | 'slow' | 'close' | 'concern' | 'unknown';

export interface Verdict {
  key: VerdictKey;
  level: RatingLevel;
}

// Below this median players call a build slow, whatever the author's figures say.
const SLOW_FPS = 20;

/** The "Your PC" verdict from the rating's overall level and the community's median frame rate. */
export function pcVerdict(level: RatingLevel, fps: number | null): Verdict {
  if (level === 'concern') return { key: 'concern', level: 'concern' };
  if (level === 'unknown' && fps == null) return { key: 'unknown', level: 'unknown' };
  if (fps != null && fps < SLOW_FPS) return { key: 'slow', level: 'close' };
  if (level === 'close') return { key: 'close', level: 'close' };
  return { key: 'good', level: 'good' };
}
