import { useT } from '@/i18n';
import { SelectField } from '@/components/ui';
import type { BenchComparison, ComparisonRow } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { formatFigure, formatFps, formatGb } from '../units';
import { LEVEL_TONE_CLASS, levelLabel } from './community-logic';

/** The drop-down of other card classes, once there is more than one. */
export function ClassPicker({ view, shown, onPick }: { view: BenchComparison | null; shown: string | null; onPick: (gpu: string) => void }) {
  const t = useT();
  if (!view || view.classes.length < 2) return null;
  return (
    <SelectField
      value={shown}
      options={view.classes.map((entry) => ({ value: entry.gpu, label: entry.gpu }))}
      onChange={onPick}
      label={t('bench.community.otherClasses')}
      placeholder={t('bench.community.otherClasses')}
      className="h-7 min-w-0 max-w-48 px-2 text-secondary"
    />
  );
}

/** How much data a row rests on, in its colour. */
export function LevelLabel({ row }: { row: ComparisonRow }) {
  const level = levelLabel(row);
  return <span className={LEVEL_TONE_CLASS[level.tone]}>{level.text}</span>;
}

function StripFigure({ value, label }: { value: string | null; label: string }) {
  const t = useT();
  return (
    <div className="flex min-w-0 flex-1 flex-col items-center gap-0.5 text-center">
      <span dir="ltr" className={cn('font-display text-lead font-semibold', value == null ? 'text-fg-4' : 'text-fg')}>
        {value ?? t('bench.unit.unknown')}
      </span>
      <span className="text-caption text-fg-3">{label}</span>
    </div>
  );
}

/** Three community figures side by side under the verdict. */
export function CommunityStrip({ row }: { row: ComparisonRow }) {
  const t = useT();
  return (
    <div className="flex gap-2 border-t border-line pt-3" data-testid="community-strip">
      <StripFigure value={row.fps ? formatFps(row.fps.p1) : null} label={t('bench.report.fps.p1')} />
      <StripFigure
        value={row.crashes_per_hour != null ? formatFigure(row.crashes_per_hour) : null}
        label={t('bench.community.crashes')}
      />
      <StripFigure value={row.mem?.vram_med != null ? formatGb(row.mem.vram_med) : null} label={t('bench.report.memory.title')} />
    </div>
  );
}

/** The community's notes under the panel's own memory note. */
export function CommunityFootnote({ view }: { view: BenchComparison }) {
  const t = useT();
  const parts = [t('bench.community.trackerNote'), t('bench.community.readingsNote')];
  if (view.generated) parts.push(t('bench.community.updated', { date: view.generated }));
  return <p className="text-caption text-fg-3">{parts.join(' ')}</p>;
}
