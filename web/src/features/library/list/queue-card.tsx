import { ArrowDown, ArrowUp, CircleAlert, CircleCheck, X } from 'lucide-react';
import { useMemo } from 'react';
import { Button } from '@/components/ui/button';
import { Spinner } from '@/components/ui/spinner';
import { useT, type MessageKey } from '@/i18n';
import { allRows, shownNames, useStore } from '@/lib/store';
import { bulkPosition } from './bulk';

/** The card that follows the back end's bulk run: position, waiting list, failures. */
export function QueueCard() {
  const t = useT();
  const bulk = useStore((s) => s.snap?.bulk ?? null);
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  const rows = useMemo(() => allRows(snap), [snap]);
  if (!bulk) return null;
  const nameOf = (repo: string) => {
    const row = rows.find((r) => r.repo === repo);
    return row ? shownNames(row, screenshot, rows).name : repo;
  };
  const text = bulk.running
    ? t(`shell.bulk.kinds.${bulk.kind}.running` as MessageKey, { at: bulkPosition(bulk), total: bulk.total })
    : t('shell.bulk.finished', { done: bulk.done, total: bulk.total });
  const closable = !bulk.running || bulk.waiting.length > 0;
  const closeLabel = t(bulk.running ? 'shell.bulk.stopRest' : 'shell.job.dismiss');
  return (
    <section data-testid="bulk-card" className="no-drag mx-3 mb-2 rounded-md border border-line bg-raised p-3 text-secondary">
      <div className="flex items-center gap-2">
        {bulk.running ? (
          <Spinner size={14} />
        ) : bulk.failed.length > 0 ? (
          <CircleAlert size={14} className="text-bad" aria-hidden />
        ) : (
          <CircleCheck size={14} className="text-ok" aria-hidden />
        )}
        <p role="status" className="flex-1 font-medium text-fg">{text}</p>
        {closable && (
          <Button size="icon-sm" variant="ghost" aria-label={closeLabel} title={closeLabel} onClick={() => void run({ type: 'stop_bulk' })}>
            <X size={14} aria-hidden />
          </Button>
        )}
      </div>
      {bulk.running && bulk.current && <p className="mt-0.5 truncate text-fg-3">{nameOf(bulk.current)}</p>}
      {bulk.waiting.length > 0 && (
        <ul aria-label={t('library.action.queued')} className="mt-2 max-h-32 space-y-0.5 overflow-y-auto">
          {bulk.waiting.map((repo, index) => (
            <li key={repo} className="flex items-center gap-1">
              <span className="min-w-0 flex-1 truncate text-fg-2">{nameOf(repo)}</span>
              <Button size="icon-sm" variant="ghost" aria-label={t('shell.bulk.moveUp')} disabled={index === 0} onClick={() => void run({ type: 'move_queued', repo, up: true })}>
                <ArrowUp size={13} aria-hidden />
              </Button>
              <Button size="icon-sm" variant="ghost" aria-label={t('shell.bulk.moveDown')} disabled={index === bulk.waiting.length - 1} onClick={() => void run({ type: 'move_queued', repo, up: false })}>
                <ArrowDown size={13} aria-hidden />
              </Button>
              <Button size="icon-sm" variant="ghost" aria-label={t('shell.bulk.remove')} onClick={() => void run({ type: 'unqueue', repo })}>
                <X size={13} aria-hidden />
              </Button>
            </li>
          ))}
        </ul>
      )}
      {bulk.failed.length > 0 && (
        <ul className="mt-2 space-y-0.5 text-bad">
          {bulk.failed.map((failure) => (
            <li key={failure.repo}>
              {failure.reason
                ? t('shell.bulk.notStarted', { name: nameOf(failure.repo), reason: failure.reason })
                : t('shell.bulk.failed', { name: nameOf(failure.repo) })}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
