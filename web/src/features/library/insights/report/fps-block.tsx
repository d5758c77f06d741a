import { useT } from '@/i18n';
import type { FpsStats } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { formatFigure } from '../units';
import { BAND_COLOURS, fpsFigures, shownBands } from './report-logic';

/** A session's frame rate: its figures, the time in each band, and how it was read. */
export function FpsBlock({ fps }: { fps: FpsStats | null }) {
  const t = useT();
  if (!fps) return <p className="text-secondary text-fg-3">{t('bench.report.fps.notMeasured')}</p>;
  const bands = shownBands(fps);
  const percent = (value: number) => t('bench.unit.percent', { value: formatFigure(value) });
  return (
    <div className="flex flex-col gap-3">
      <dl className="flex flex-wrap gap-x-8 gap-y-2">
        {fpsFigures(fps).map((figure) => (
          <div key={figure.key} className="flex flex-col">
            <dt className="text-caption text-fg-3">{t(`bench.report.fps.${figure.key}`)}</dt>
            <dd dir="ltr" className="font-display text-lead font-semibold text-fg">
              {figure.text}
            </dd>
          </div>
        ))}
      </dl>
      {bands.length > 0 && (
        <>
          <div
            role="img"
            aria-label={t('bench.report.fps.bands')}
            className="flex h-2.5 w-full overflow-hidden rounded-full bg-fill-2"
          >
            {bands.map((band) => (
              <span key={band.key} className={cn('h-full', BAND_COLOURS[band.key])} style={{ width: `${band.percent}%` }} />
            ))}
          </div>
          <ul className="flex flex-wrap gap-x-4 gap-y-1 text-caption text-fg-2">
            {bands.map((band) => (
              <li key={band.key} className="flex items-center gap-1.5">
                <span aria-hidden className={cn('size-2 rounded-full', BAND_COLOURS[band.key])} />
                {t(`bench.report.fps.band.${band.key}`)}
                <span dir="ltr" className="text-fg-3">
                  {percent(band.percent)}
                </span>
              </li>
            ))}
          </ul>
        </>
      )}
      <p className="text-caption text-fg-3">
        {t('bench.report.fps.readings', { count: fps.n })}
        {' · '}
        {t('bench.report.fps.lowsNote')}
      </p>
    </div>
  );
}
