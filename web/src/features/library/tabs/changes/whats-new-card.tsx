import { ChevronDown, Info } from 'lucide-react';
import { useEffect, useId, useState, type ReactNode } from 'react';
import { Trans, useT } from '@/i18n';
import { Button, Spinner, Tooltip } from '@/components/ui';
import { projectUpdateNotes } from '@/lib/bridge';
import { shortCommit } from '@/lib/compat';
import { useStore } from '@/lib/store';
import type { ProjectRow, UpdateNotes } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { openLink } from '../open-link';
import { useRun } from '../use-tab-state';
import { listedCommits, notesErrorKey, notesFor, SHOWN_COMMITS } from './update-notes';

type Loaded = { notes: UpdateNotes } | { error: string } | null;

const code = (content: ReactNode) => <code className="font-mono text-fg-2">{content}</code>;

function Versions({ row, notes }: { row: ProjectRow; notes: UpdateNotes | null }) {
  const t = useT();
  const screenshot = useStore((s) => s.screenshot);
  if (screenshot) return <>{t('library.overview.versionHidden')}</>;
  const version = shortCommit(row.update) ?? '';
  const current = shortCommit(row.built);
  return (
    <span dir="auto">
      {current ? (
        <Trans k="library.overview.changes.versions" values={{ version, current }} tags={{ code }} />
      ) : (
        <Trans k="library.overview.changes.versionsOlder" values={{ version }} tags={{ code }} />
      )}
      {notes && ` · ${t('library.overview.changes.commits', { count: notes.total })}`}
    </span>
  );
}

function CommitList({ notes }: { notes: UpdateNotes }) {
  const t = useT();
  const [showMerges, setShowMerges] = useState(false);
  const [showAll, setShowAll] = useState(false);
  const hasMerges = notes.commits.some((commit) => commit.parent_count > 1);
  const listed = listedCommits(notes.commits, showMerges);
  const shown = showAll ? listed : listed.slice(0, SHOWN_COMMITS);
  const maintenance = notes.category === 'maintenance';

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-col gap-0.5">
        <h4 className="font-semibold text-secondary text-fg">
          {t(maintenance ? 'library.overview.changes.maintenance' : 'library.overview.changes.mixed')}
        </h4>
        {maintenance && <p className="text-caption text-fg-3">{t('library.overview.changes.noRuntime')}</p>}
        {notes.partial && <p className="text-caption text-warn">{t('library.overview.changes.partial')}</p>}
      </div>
      {listed.length === 0 ? (
        <p className="text-secondary text-fg-3">
          {t(hasMerges ? 'library.overview.changes.onlyMerges' : 'library.overview.changes.noCommits')}
        </p>
      ) : (
        <ul aria-label={t('library.overview.changes.commitList')} className="flex flex-col divide-y divide-line">
          {shown.map((commit) => (
            <li key={commit.sha} className="flex items-start gap-3 py-1.5 text-secondary">
              <span title={commit.title} dir="auto" className="line-clamp-2 min-w-0 flex-1 text-fg-2">
                {commit.title}
              </span>
              <code className="shrink-0 font-mono text-caption text-fg-3">{commit.sha.slice(0, 7)}</code>
            </li>
          ))}
        </ul>
      )}
      {listed.length > SHOWN_COMMITS && (
        <Button variant="ghost" size="sm" className="self-start" onClick={() => setShowAll(!showAll)}>
          {showAll ? t('library.overview.changes.showFewer') : t('library.overview.changes.showAll', { count: listed.length })}
        </Button>
      )}
      <footer className="flex flex-wrap items-center gap-x-4 gap-y-2 border-t border-line pt-3 text-caption text-fg-3">
        {hasMerges && (
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={showMerges} onChange={(event) => setShowMerges(event.target.checked)} className="accent-accent" />
            {t('library.overview.changes.showMerges')}
          </label>
        )}
        <span className="flex items-center gap-1">
          {t('library.overview.changes.files', { count: notes.files })}
          <Tooltip label={t('library.overview.changes.caution')}>
            <Button variant="ghost" size="icon-sm" aria-label={t('library.overview.changes.caution')}>
              <Info aria-hidden size={13} />
            </Button>
          </Tooltip>
        </span>
        <Button variant="ghost" size="sm" className="ms-auto" onClick={() => openLink(notes.url)}>
          {t('library.overview.changes.compare')}
        </Button>
      </footer>
    </div>
  );
}

/** The commits an offered update brings, fetched when the player opens the card. */
export function WhatsNewCard({ row }: { row: ProjectRow }) {
  const t = useT();
  const run = useRun();
  const screenshot = useStore((s) => s.screenshot);
  const [open, setOpen] = useState(false);
  const [loaded, setLoaded] = useState<Loaded>(null);
  const bodyId = useId();
  const { repo, built, update } = row;

  useEffect(() => {
    if (!open || screenshot) return;
    let cancelled = false;
    setLoaded(null);
    projectUpdateNotes(repo).then(
      (answer) => {
        if (cancelled) return;
        const notes = notesFor(answer, built, update);
        setLoaded(notes ? { notes } : { error: 'unavailable' });
      },
      (error: unknown) => {
        if (!cancelled) setLoaded({ error: error instanceof Error ? error.message : String(error) });
      },
    );
    return () => {
      cancelled = true;
    };
  }, [open, screenshot, repo, built, update]);

  const notes = loaded && 'notes' in loaded ? loaded.notes : null;
  const heading = (
    <div className="flex min-w-0 flex-col gap-0.5 text-start">
      <span className="font-semibold text-body text-fg">{t('library.overview.changes.title')}</span>
      <span className="text-caption text-fg-3">
        <Versions row={row} notes={notes} />
      </span>
    </div>
  );

  return (
    <section className="flex flex-col rounded-lg border border-accent/30 bg-accent-soft">
      <div className="flex items-center gap-3 px-4 py-3">
        {screenshot ? (
          <div className="min-w-0 flex-1">{heading}</div>
        ) : (
          <button
            type="button"
            aria-expanded={open}
            aria-controls={bodyId}
            onClick={() => setOpen(!open)}
            className="flex min-w-0 flex-1 items-center gap-2 rounded-md"
          >
            <ChevronDown aria-hidden size={16} className={cn('shrink-0 text-fg-3 transition-transform', open && 'rotate-180')} />
            {heading}
          </button>
        )}
        {update && (
          <Button variant="secondary" size="sm" onClick={() => void run({ type: 'later', repo, remote: update })}>
            {t('common.later')}
          </Button>
        )}
      </div>
      {open && !screenshot && (
        <div id={bodyId} className="border-t border-line px-4 py-3">
          {notes ? (
            <CommitList notes={notes} />
          ) : loaded && 'error' in loaded ? (
            <p className="text-secondary text-fg-3">{t(notesErrorKey(loaded.error))}</p>
          ) : (
            <p role="status" aria-busy="true" className="flex items-center gap-2 text-secondary text-fg-3">
              <Spinner size={14} />
              {t('library.overview.changes.loading')}
            </p>
          )}
        </div>
      )}
    </section>
  );
}
