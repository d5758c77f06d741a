import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import type { BenchComparison, ComparisonClass, ComparisonRow } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { FillNodes } from '../fill-nodes';
import { BuildRef } from '../report/session-header';
import { buildReference, formatDuration, formatFigure, formatFps, formatGb, formatShare } from '../units';
import { hasData, hoursNote, isTierMatch, levelNote, mainRow, settingsLine } from './community-logic';

function FigureRow({ label, value, note }: { label: string; value: string | null; note?: string | null }) {
  const t = useT();
  const text = value ?? t('bench.unit.unknown');
  return (
    <div className="flex items-baseline justify-between gap-3 py-1.5 text-secondary">
      <span className="shrink-0 text-fg-2">{label}</span>
      <span dir="ltr" title={note ? `${text} ${note}` : text} className={cn('min-w-0 truncate text-end', value == null ? 'text-fg-4' : 'text-fg')}>
        {text}
        {note && <span className="ms-1.5 text-caption text-fg-3">{note}</span>}
      </span>
    </div>
  );
}

function Figures({ row }: { row: ComparisonRow }) {
  const t = useT();
  const { fps, mem, tel } = row;
  const limitShare = mem?.vram_limit_share ?? 0;
  return (
    <div className="flex flex-col divide-y divide-line">
      <FigureRow
        label={t('bench.community.median')}
        value={fps ? formatFps(fps.med) : null}
        note={fps ? t('bench.community.iqr', { low: formatFigure(fps.iqr[0]), high: formatFigure(fps.iqr[1]) }) : null}
      />
      <FigureRow label={t('bench.report.fps.p1')} value={fps ? formatFps(fps.p1) : null} />
      <FigureRow
        label={t('bench.community.crashes')}
        value={row.crashes_per_hour != null ? formatFigure(row.crashes_per_hour, 2) : null}
        note={hoursNote(row.hours)}
      />
      <FigureRow label={t('bench.community.ram')} value={mem?.ram_med != null ? formatGb(mem.ram_med) : null} />
      <FigureRow
        label={t('bench.community.vram')}
        value={mem?.vram_med != null ? formatGb(mem.vram_med) : null}
        note={limitShare > 0 ? t('bench.community.vramLimit', { value: Math.round(limitShare * 100) }) : null}
      />
      <FigureRow label={t('bench.community.ttff')} value={tel?.ttff_med != null ? formatDuration(tel.ttff_med) : null} />
      <FigureRow label={t('bench.community.pcache')} value={tel?.pcache_hit_med != null ? formatShare(tel.pcache_hit_med) : null} />
    </div>
  );
}

function BuildTable({ rows }: { rows: readonly ComparisonRow[] }) {
  const t = useT();
  const plain = (value: number | undefined) => (value == null ? '–' : formatFigure(value));
  return (
    <div className="flex flex-col gap-1">
      <h5 className="font-semibold text-caption text-fg-2">{t('bench.community.compare')}</h5>
      <table className="w-full text-caption">
        <thead>
          <tr className="text-fg-3">
            <th scope="col" className="py-1 text-start font-medium">{t('bench.community.build')}</th>
            <th scope="col" className="py-1 text-end font-medium">{t('bench.community.players')}</th>
            <th scope="col" className="py-1 text-end font-medium">{t('bench.report.fps.med')}</th>
            <th scope="col" className="py-1 text-end font-medium">{t('bench.report.fps.p1')}</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <tr key={row.build} className={row.yours ? 'text-fg' : 'text-fg-3'}>
              <td className="py-1">
                <BuildRef>{buildReference(row.build) ?? ''}</BuildRef>
              </td>
              <td className="py-1 text-end">{formatFigure(row.n, 0)}</td>
              <td className="py-1 text-end">{plain(row.fps?.med)}</td>
              <td className="py-1 text-end">{plain(row.fps?.p1)}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Builds({ shown, main }: { shown: ComparisonClass; main: ComparisonRow }) {
  const t = useT();
  const withData = shown.rows.filter(hasData);
  return (
    <>
      <div className="flex flex-col gap-1 text-caption text-fg-3">
        <span>{t('bench.community.commits')}</span>
        <ul className="flex flex-wrap gap-x-3 gap-y-0.5 text-fg-2">
          {shown.rows.map((row) => (
            <li key={row.build}>
              <BuildRef>{buildReference(row.build) ?? ''}</BuildRef>
              {row.yours && ` (${t('bench.community.yourBuild')})`}
            </li>
          ))}
        </ul>
      </div>
      {!main.yours && hasData(main) && (
        <p className="text-caption text-warn">
          <FillNodes k="bench.community.notYourBuild" nodes={{ build: <BuildRef>{buildReference(main.build) ?? ''}</BuildRef> }} />
        </p>
      )}
      {withData.length >= 2 && <BuildTable rows={withData} />}
    </>
  );
}

/** What players with a similar card measured, in the panel's open part. */
export function CommunitySection({ view, shown }: { view: BenchComparison; shown: ComparisonClass }) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  const main = mainRow(shown);
  if (!main) return null;
  const lead = levelNote(view, main);
  return (
    <section className="flex flex-col gap-2 pt-3" data-testid="community-section">
      <h4 className="font-semibold text-secondary text-fg">{t('bench.community.title')}</h4>
      <p className="text-caption text-fg-2">
        {isTierMatch(view, shown) ? `${lead} ${t('bench.community.tierNote')}` : lead}
      </p>
      {hasData(main) && <Figures row={main} />}
      <p className="text-caption text-fg-3">{settingsLine(main)}</p>
      {!screenshot && <Builds shown={shown} main={main} />}
    </section>
  );
}
