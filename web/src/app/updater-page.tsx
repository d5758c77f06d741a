import { X } from 'lucide-react';
import { m, useReducedMotion } from 'motion/react';
import { MotionScope } from '@/components/ui/motion-scope';
import { MachineText } from '@/components/ui/machine-text';
import { formatBytes, formatNumber, useT, type MessageKey } from '@/i18n';
import { act } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import type { UpdaterView } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { Wordmark } from './wordmark';
import { sharedProgress, type PhaseInfo } from './updater-phase';
import { useUpdaterFlow } from './use-updater-flow';

const HEADLINES: Record<PhaseInfo['phase'], MessageKey> = {
  error: 'shell.update.unfinished',
  preparing: 'shell.update.preparing',
  downloading: 'shell.update.fetching',
  installing: 'shell.update.installing',
  restarting: 'shell.update.restarting',
};

/** The separate updater window: it downloads, installs and restarts into the new version. */
export function UpdaterPage() {
  const t = useT();
  const updater = useStore((s) => s.snap?.updater);
  const name = useStore((s) => s.snap?.brand.name) ?? '';
  const { info, notNow, retry } = useUpdaterFlow(updater, act);
  const closable = info.phase === 'preparing' || info.phase === 'downloading';
  return (
    <main className="drag relative flex h-dvh flex-col items-center justify-center gap-5 overflow-hidden bg-ground px-8 text-center">
      <DriftingTexture />
      {closable && (
        <button
          type="button"
          onClick={notNow}
          aria-label={t('shell.update.notNow')}
          title={t('shell.update.notNow')}
          className="no-drag absolute end-3 top-3 rounded-sm p-1.5 text-[#fff3f6]/70 hover:bg-white/10 hover:text-[#fff3f6]"
        >
          <X aria-hidden="true" className="size-4" />
        </button>
      )}
      <div className="flex items-center gap-3 [--color-accent-fg:#ff8cc4] [--color-fg:#fff3f6]">
        <img src="/logo.svg" alt="" width={64} height={64} className="size-16" />
        {name && <Wordmark name={name} />}
      </div>
      <h1 className="text-lead font-semibold text-[#fff3f6]" aria-live="polite">
        {t(HEADLINES[info.phase])}
      </h1>
      {info.phase === 'error' ? (
        <ErrorPart info={info} retry={retry} notNow={notNow} />
      ) : (
        <ProgressPart updater={updater} info={info} />
      )}
    </main>
  );
}

function ErrorPart({ info, retry, notNow }: { info: PhaseInfo & { phase: 'error' }; retry: () => void; notNow: () => void }) {
  const t = useT();
  const detail =
    info.detail.kind === 'text'
      ? info.detail.text
      : info.detail.kind === 'unfinished'
        ? t('shell.update.unfinished')
        : t('settings.updates.current');
  return (
    <>
      <p className="line-clamp-2 max-w-[360px] text-secondary text-[#fff3f6]/75" data-testid="updater-detail">
        <MachineText text={detail} />
      </p>
      <div className="no-drag flex gap-2">
        <button type="button" onClick={retry} className="rounded-sm bg-[#cf2a7d] px-3 py-1.5 font-medium text-white hover:bg-[#c92b7a]">
          {t('common.retry')}
        </button>
        <button type="button" onClick={notNow} className="rounded-sm bg-white/10 px-3 py-1.5 font-medium text-[#fff3f6] hover:bg-white/15">
          {t('shell.update.notNow')}
        </button>
      </div>
    </>
  );
}

function ProgressPart({ updater, info }: { updater: UpdaterView | null | undefined; info: PhaseInfo }) {
  const t = useT();
  const progress = sharedProgress(updater);
  const sweeping = info.phase === 'installing' || info.phase === 'restarting';
  const counting = info.phase === 'downloading' && progress !== null && updater;
  return (
    <div className="w-full max-w-[280px]">
      <div
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={progress === null ? undefined : Math.round(progress * 100)}
        className="relative h-[3px] w-full overflow-hidden rounded-full bg-white/10"
      >
        {progress !== null && (
          <div className="h-full bg-[#cf2a7d] transition-[width] duration-300" style={{ width: `${progress * 100}%` }} />
        )}
        {(progress === null || sweeping) && <Glint white={sweeping} />}
      </div>
      {counting && (
        <div className="mt-2 flex justify-between text-caption text-[#fff3f6]/70 tabular-nums">
          <span>{formatNumber(progress, { style: 'percent', maximumFractionDigits: 0 })}</span>
          <span>{t('shell.update.progress', { got: formatBytes(updater.got), total: formatBytes(updater.total) })}</span>
        </div>
      )}
    </div>
  );
}

/**
 * The tiled pattern drifting slowly behind everything, faint, fading out from the middle.
 * One tile wider and taller than the window, so the drift never uncovers an edge.
 */
function DriftingTexture() {
  return (
    <div
      aria-hidden="true"
      className="pointer-events-none absolute inset-0 overflow-hidden opacity-[0.075] [mask-image:radial-gradient(circle_at_center,black,transparent_75%)]"
      data-testid="updater-texture"
    >
      <div className="absolute top-[-240px] left-[-240px] right-0 bottom-0 bg-[url('/patterns/update-tile.svg')] bg-repeat motion-safe:animate-texture-drift" />
    </div>
  );
}

/** A light sweeping across the bar: pink while the progress is unknown, white while installing. */
function Glint({ white }: { white: boolean }) {
  const reduced = useReducedMotion();
  if (reduced) return null;
  return (
    <MotionScope>
      <m.div
        aria-hidden="true"
        className={cn(
          'absolute inset-y-0 w-1/3 bg-gradient-to-r from-transparent to-transparent',
          white ? 'via-white/80' : 'via-[#cf2a7d]',
        )}
        initial={{ left: '-33%' }}
        animate={{ left: '100%' }}
        transition={{ duration: 1.4, ease: 'easeInOut', repeat: Infinity }}
      />
    </MotionScope>
  );
}
