import { type MessageKey, t } from '@/i18n';
import type { MemoryMode, OutputResolution } from '@/lib/types/view';

export function outputLabel(value: OutputResolution): string {
  if (value === 'Default') return t('format.output.default');
  if (value === 'Screen') return t('format.output.screen');
  if (value === 'P2160') return '2160p (4K)';
  return `${value.slice(1)}p`;
}

export function memoryLabel(value: MemoryMode): string {
  return t(`format.memory.${value}`);
}

const namedStages = new Set([
  'downloading',
  'building',
  'warming',
  'installing_tools',
  'uninstalling',
  'moving',
  'importing',
  'checking',
  'queued',
  'playing',
  'update_failed',
  'failed',
]);

/** A job's stage by its kind; a kind without a name of its own shows the job's stage text. */
export function stageLabel(kind: string, stage: string): string {
  return namedStages.has(kind) ? t(`format.stage.${kind}` as MessageKey) : stage;
}

/** A frame rate as a whole number; none below half a frame. */
export function roundFps(row: { fps: number | null }): number | null {
  return row.fps != null && row.fps >= 0.5 ? Math.round(row.fps) : null;
}

export function shortCommit(commit: string | null | undefined): string | null {
  return commit ? commit.slice(0, 7) : null;
}

const unixHome = /^\/(?:Users|home)\/[^/]+/;
const windowsHome = /^([A-Za-z]:\\users\\)[^\\]+/i;

/** A path with the player's user name hidden. */
export function maskUserPath(path: string): string {
  if (unixHome.test(path)) return path.replace(unixHome, '/user/...');
  return path.replace(windowsHome, '$1...');
}

export function joinFacts(facts: readonly string[]): string {
  return facts.join(' · ');
}
