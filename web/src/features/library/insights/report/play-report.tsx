import { useId, useMemo, useState } from 'react';
import { useT } from '@/i18n';
import type { ProjectRow } from '@/lib/types/view';
import { BuildCompare } from './build-compare';
import { buildPair, newestFirst } from './report-logic';
import { SessionCard } from './session-card';

/** The selected project's recorded play sessions, newest first, the newest one open. */
export function PlayReport({ row }: { row: ProjectRow }) {
  const t = useT();
  const titleId = useId();
  const sessions = useMemo(() => newestFirst(row.sessions), [row.sessions]);
  const pair = useMemo(() => buildPair(sessions), [sessions]);
  // Cards the player opened or closed; the rest follow the default (only the newest open).
  const [toggled, setToggled] = useState<ReadonlyMap<number, boolean>>(new Map());
  const newestAt = sessions[0]?.at;
  const isOpen = (at: number) => toggled.get(at) ?? at === newestAt;

  return (
    <section className="flex flex-col gap-3" aria-labelledby={titleId}>
      <div className="flex flex-col gap-1">
        <h3 id={titleId} className="font-semibold text-lead text-fg">
          {t('bench.report.title')}
        </h3>
        <p className="text-secondary text-fg-3">{t('bench.report.intro')}</p>
      </div>
      {sessions.length === 0 ? (
        <p className="rounded-lg border border-dashed border-line px-4 py-6 text-center text-secondary text-fg-3">
          {t('bench.report.empty')}
        </p>
      ) : (
        <>
          {pair && <BuildCompare pair={pair} />}
          {sessions.map((session) => (
            <SessionCard
              key={session.at}
              session={session}
              repo={row.repo}
              open={isOpen(session.at)}
              onToggle={() => setToggled((old) => new Map(old).set(session.at, !isOpen(session.at)))}
            />
          ))}
        </>
      )}
    </section>
  );
}
