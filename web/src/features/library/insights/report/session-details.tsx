import { useT } from '@/i18n';
import type { SessionRecord } from '@/lib/types/view';
import { formatGb, yesNo } from '../units';
import { Chip, DetailRow, DetailSection } from './detail-parts';
import { telSummary, type TelLine } from './report-logic';

function TelRow({ line }: { line: TelLine }) {
  const t = useT();
  return (
    <DetailRow
      label={t(line.key)}
      value={line.value}
      note={line.note ? t(line.note.key, line.note.values) : undefined}
      tone={line.tone}
    />
  );
}

function MemorySection({ mem }: { mem: SessionRecord['mem'] }) {
  const t = useT();
  return (
    <DetailSection title={t('bench.report.memory.title')}>
      {/* A game's peak RAM is never 0: a 0 is a session whose memory was not read, shown as nothing. */}
      {mem.ram != null && mem.ram > 0 && <DetailRow label={t('bench.report.memory.ram')} value={formatGb(mem.ram)} />}
      {mem.vram != null && mem.vram !== 0 && (
        <DetailRow label={t('bench.report.memory.vram')} note={t('bench.report.memory.vramNote')} value={formatGb(mem.vram)} />
      )}
      {mem.vlim != null && (
        <DetailRow label={t('bench.report.memory.limit')} value={yesNo(mem.vlim)} tone={mem.vlim ? 'warn' : undefined} />
      )}
    </DetailSection>
  );
}

function TelSection({ tel }: { tel: SessionRecord['tel'] }) {
  const t = useT();
  const summary = telSummary(tel);
  return (
    <DetailSection title={t('bench.report.tel.title')}>
      {summary.none ? (
        <p className="text-secondary text-fg-3">{t('bench.report.tel.none')}</p>
      ) : (
        <>
          {summary.lines.map((line) => (
            <TelRow key={line.key} line={line} />
          ))}
          {summary.clean && <p className="py-1 text-secondary text-ok">{t('bench.report.tel.clean')}</p>}
          {summary.after.map((line) => (
            <TelRow key={line.key} line={line} />
          ))}
        </>
      )}
    </DetailSection>
  );
}

function DiagSection({ diag }: { diag: SessionRecord['diag'] }) {
  const t = useT();
  const problems = diag?.kp ?? [];
  const fixes = diag?.fix ?? [];
  return (
    <DetailSection title={t('bench.report.diag.title')}>
      {problems.length > 0 ? (
        <div className="flex flex-col gap-1 py-1">
          <span className="text-secondary text-fg-2">{t('bench.report.diag.kp')}</span>
          <ul className="flex flex-wrap gap-1.5">
            {problems.map((id) => (
              <Chip key={id} tone="warn">
                {id}
              </Chip>
            ))}
          </ul>
        </div>
      ) : (
        <p className="py-1 text-secondary text-fg-3">{t('bench.report.diag.kpNone')}</p>
      )}
      {fixes.length > 0 && (
        <div className="flex flex-col gap-1 py-1">
          <span className="text-secondary text-fg-2">{t('bench.report.diag.fix')}</span>
          <ul className="flex flex-wrap gap-1.5">
            {fixes.map((name) => (
              <Chip key={name}>{name}</Chip>
            ))}
          </ul>
        </div>
      )}
      {diag?.agi && <DetailRow label={t('bench.report.diag.agi')} value={diag.agi} />}
      {diag?.sw != null && <p className="py-1 text-secondary text-fg-2">{t('bench.report.diag.switches', { count: diag.sw })}</p>}
    </DetailSection>
  );
}

/** The open part of a session card: memory, what the build reported, diagnostics. */
export function SessionDetails({ session }: { session: SessionRecord }) {
  return (
    <div className="grid gap-4 border-t border-line pt-3 md:grid-cols-3">
      <MemorySection mem={session.mem} />
      <TelSection tel={session.tel} />
      <DiagSection diag={session.diag} />
    </div>
  );
}
