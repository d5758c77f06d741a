import { ChevronDown } from 'lucide-react';
import { useId } from 'react';
import { useT } from '@/i18n';
import type { SessionRecord } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { FpsBlock } from './fps-block';
import { SessionDetails } from './session-details';
import { formatSessionTime } from '../units';
import { SessionHeader } from './session-header';

export function SessionCard({
  session,
  repo,
  open,
  onToggle,
}: {
  session: SessionRecord;
  repo: string;
  open: boolean;
  onToggle: () => void;
}) {
  const t = useT();
  const detailsId = useId();
  return (
    <article className="overflow-hidden rounded-lg border border-line bg-fill-1" data-testid="session-card">
      <div className="flex flex-col gap-3 p-4">
        <SessionHeader session={session} repo={repo} />
        <FpsBlock fps={session.fps} />
        {open && (
          <div id={detailsId}>
            <SessionDetails session={session} />
          </div>
        )}
      </div>
      <button
        type="button"
        aria-expanded={open}
        aria-label={t('common.forItem', { action: t(open ? 'bench.report.less' : 'bench.report.more'), item: formatSessionTime(session.at) })}
        aria-controls={open ? detailsId : undefined}
        onClick={onToggle}
        // The card clips what overflows its rounded edge, a ring outside the button too.
        data-ring="inset"
        className="flex w-full items-center justify-center gap-1.5 border-t border-line py-2 text-secondary text-fg-2 hover:bg-fill-2 hover:text-fg"
      >
        {t(open ? 'bench.report.less' : 'bench.report.more')}
        <ChevronDown aria-hidden size={14} className={cn('transition-transform', open && 'rotate-180')} />
      </button>
    </article>
  );
}
