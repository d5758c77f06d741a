import { ChevronDown } from 'lucide-react';
import { useId, useMemo, useState } from 'react';
import { useT } from '@/i18n';
import { Button } from '@/components/ui';
import { applySpecOverrides, firstCard, rateProject, type Rating, type RatingItem, type RatingLevel } from '@/lib/compat';
import { useStore } from '@/lib/store';
import type { PcProfile, ProjectRow } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { communityResult, shownClass } from '@/features/library/insights/community/community-logic';
import { ClassPicker, CommunityFootnote, CommunityStrip, LevelLabel } from '@/features/library/insights/community/community-parts';
import { CommunitySection } from '@/features/library/insights/community/community-section';
import { useCommunity } from '@/features/library/insights/community/use-community';
import { formatFps } from '@/features/library/insights/units';
import { useRun } from '../use-tab-state';
import { cleanCpuName } from './cpu-name';
import { LevelMark } from './level-mark';
import { pcVerdict } from './pc-verdict';

const NVIDIA_FILTER = 1;
const AMD_FILTER = 2;

/** The card-maker filter that shows this PC's builds, when offering it helps. */
function cardFilterToOffer(rating: Rating, profile: PcProfile, gpuFilter: number): number | null {
  // The card item is rated `concern` exactly when the project's makers are known to leave this card out.
  if (rating.level !== 'concern' || rating.gpu.level !== 'concern') return null;
  const value = firstCard(profile)?.vendor === 'NVIDIA' ? NVIDIA_FILTER : AMD_FILTER;
  return gpuFilter === value ? null : value;
}

function CompactRow({ level, label, value }: { level: RatingLevel; label: string; value: string | null }) {
  const t = useT();
  return (
    <li className="flex items-center gap-2.5 py-1.5 text-secondary">
      <LevelMark level={level} size={14} />
      <span className="text-fg-3">{label}</span>
      <span dir="ltr" className="ms-auto truncate text-end font-medium text-fg">
        {value ?? t('common.unknown')}
      </span>
    </li>
  );
}

function ExpandedRow({ label, value, note }: { label: string; value: string | null; note: string }) {
  const t = useT();
  return (
    <div className="flex flex-col gap-0.5 py-2">
      <div className="flex items-baseline justify-between gap-3 text-secondary">
        <span className="font-medium text-fg">{label}</span>
        <span dir="ltr" className="text-end text-fg-2">
          {value ?? t('library.pc.notKnown')}
        </span>
      </div>
      <p className="text-caption text-fg-3">{note}</p>
    </div>
  );
}

function LookingBars() {
  const t = useT();
  return (
    <div role="status" aria-busy="true" aria-label={t('library.pc.looking')} className="flex flex-col gap-2.5 py-2">
      {['w-3/4', 'w-1/2', 'w-2/3'].map((width) => (
        <div key={width} className={cn('h-4 animate-pulse rounded bg-fill-3', width)} />
      ))}
    </div>
  );
}

export function PcPanel({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const system = useStore((s) => s.snap?.system ?? null);
  const specRam = useStore((s) => s.snap?.settings.spec_ram_gb ?? null);
  const specVram = useStore((s) => s.snap?.settings.spec_vram_gb ?? null);
  const gpuFilter = useStore((s) => s.snap?.settings.gpu_filter ?? 0);
  const [open, setOpen] = useState(false);
  const expandedId = useId();
  const community = useCommunity(row);
  const shown = shownClass(community.view, community.picked);
  const result = communityResult(community.view, shown);

  const profile = useMemo(
    () => applySpecOverrides(system, { spec_ram_gb: specRam, spec_vram_gb: specVram }),
    [system, specRam, specVram],
  );
  const rating = useMemo(() => rateProject(row, profile), [row, profile]);

  if (!profile) {
    return (
      <section className="flex flex-col gap-3 rounded-lg border border-line bg-fill-1 p-4">
        <h3 className="font-semibold text-body text-fg">{t('library.pc.title')}</h3>
        <LookingBars />
      </section>
    );
  }

  const fps = result?.fps?.med ?? null;
  const verdict = pcVerdict(rating.level, fps);
  const offerFilter = cardFilterToOffer(rating, profile, gpuFilter);
  const cpu = profile.cpu;
  const processor: RatingItem = {
    label: t('library.pc.processor'),
    value: cpu ? cleanCpuName(cpu) : null,
    level: 'unknown',
    note:
      profile.cpu_cores != null ? t('library.pc.threads', { count: profile.cpu_cores }) : t('library.pc.noCpuNeed'),
  };

  return (
    <section className="flex flex-col gap-3 overflow-hidden rounded-lg border border-line bg-fill-1">
      <div className="flex flex-col gap-3 px-4 pt-4">
        <div className="flex items-center justify-between gap-2">
          <h3 className="font-semibold text-body text-fg">{t('library.pc.title')}</h3>
          <ClassPicker view={community.view} shown={shown?.gpu ?? null} onPick={community.pick} />
        </div>
        <div className="flex items-start gap-2.5">
          <LevelMark level={verdict.level} size={20} className="mt-0.5" />
          <div className="flex min-w-0 flex-col gap-1">
            <p className="font-display text-lead font-semibold text-fg">{t(`library.pc.verdict.${verdict.key}`)}</p>
            {fps != null ? (
              <p className="text-secondary text-fg-2">{t('library.pc.verdict.fps', { fps: formatFps(fps) })}</p>
            ) : (
              <p className="text-secondary text-fg-4">{t('library.pc.verdict.noFps')}</p>
            )}
            {result ? (
              <p className="text-caption text-fg-3">
                {t('library.pc.verdict.source')}
                {' · '}
                <LevelLabel row={result} />
              </p>
            ) : (
              <p className="text-caption text-fg-3">{t('library.pc.verdict.sourceAuthor')}</p>
            )}
          </div>
        </div>
        {offerFilter !== null && (
          <Button
            variant="secondary"
            size="sm"
            className="self-start"
            onClick={() => void run({ type: 'set_gpu_filter', value: offerFilter })}
          >
            {t('library.pc.showForCard')}
          </Button>
        )}
        {result && <CommunityStrip row={result} />}
        <ul className="flex flex-col">
          <CompactRow level={rating.gpu.level} label={rating.gpu.label} value={rating.gpu.value} />
          <CompactRow level={rating.ram.level} label={rating.ram.label} value={rating.ram.value} />
          <CompactRow level={rating.vram.level} label={rating.vram.label} value={rating.vram.value} />
          <CompactRow level="unknown" label={processor.label} value={processor.value} />
        </ul>
      </div>
      <button
        type="button"
        aria-expanded={open}
        aria-controls={expandedId}
        onClick={() => setOpen(!open)}
        // The card clips what overflows its rounded edge, a ring outside the button too.
        data-ring="inset"
        className="flex items-center justify-center gap-1.5 border-t border-line py-2 text-secondary text-fg-2 hover:bg-fill-2 hover:text-fg"
      >
        {t(open ? 'library.pc.less' : 'library.pc.more')}
        <ChevronDown aria-hidden size={14} className={cn('transition-transform', open && 'rotate-180')} />
      </button>
      {open && (
        <div id={expandedId} className="flex flex-col gap-1 bg-fill-2 px-4 pt-3 pb-4">
          <h4 className="font-semibold text-secondary text-fg">{t('library.pc.title')}</h4>
          <p className="text-caption text-fg-2">{rating.headline}</p>
          <div className="flex flex-col divide-y divide-line">
            {[rating.gpu, rating.ram, rating.vram, rating.commit].map((item) => (
              <ExpandedRow key={item.label} label={item.label} value={item.value} note={item.note} />
            ))}
            <ExpandedRow label={processor.label} value={cpu} note={processor.note} />
          </div>
          {community.view && shown && <CommunitySection view={community.view} shown={shown} />}
          <p className="pt-2 text-caption text-fg-3">{t('library.pc.memoryNote')}</p>
          {community.view && shown && <CommunityFootnote view={community.view} />}
        </div>
      )}
    </section>
  );
}
