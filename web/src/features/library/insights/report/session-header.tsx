import { CircleAlert, Share2 } from 'lucide-react';
import { useT } from '@/i18n';
import { Button, Tooltip } from '@/components/ui';
import type { ExitKind, SessionRecord } from '@/lib/types/view';
import { FillNodes } from '../fill-nodes';
import { buildReference, formatDuration, formatSessionTime } from '../units';
import { shareDialog } from '../share/share-store';
import { exitKey } from './report-logic';

/** How a session ended; a crash in the failure colour with its mark. */
export function Ending({ exit }: { exit: ExitKind }) {
  const t = useT();
  if (exit !== 'crash') return <span>{t(exitKey(exit))}</span>;
  return (
    <span className="inline-flex items-center gap-1 text-bad">
      <CircleAlert aria-hidden size={14} />
      {t(exitKey(exit))}
    </span>
  );
}

/** A build reference in a fixed-width face, kept left to right in a right-to-left page. */
export function BuildRef({ children }: { children: string }) {
  return (
    <bdi dir="ltr" className="font-mono">
      {children}
    </bdi>
  );
}

export function SessionHeader({ session, repo }: { session: SessionRecord; repo: string }) {
  const t = useT();
  const reference = buildReference(session.b);
  return (
    <div className="flex flex-wrap items-center gap-x-3 gap-y-1.5">
      <h4 className="font-semibold text-body text-fg">{formatSessionTime(session.at)}</h4>
      <span className="text-secondary text-fg-2">
        {session.b == null ? (
          // Not a Tab stop of its own, which would do nothing when pressed: the pointer gets the
          // reason as a tooltip, a screen reader as the span's description.
          <Tooltip label={t('bench.report.shareNoBuild')}>
            <span
              aria-description={t('bench.report.shareNoBuild')}
              className="rounded-sm text-fg-3 underline decoration-dotted underline-offset-2"
            >
              {t('bench.report.buildUnknown')}
            </span>
          </Tooltip>
        ) : (
          reference && <FillNodes k="bench.report.build" nodes={{ build: <BuildRef>{reference}</BuildRef> }} />
        )}
      </span>
      <span className="text-secondary text-fg-2">{formatDuration(session.len)}</span>
      <span className="text-secondary text-fg-2">
        <Ending exit={session.exit} />
      </span>
      {session.b != null && (
        <Button
          variant="secondary"
          size="sm"
          className="ms-auto"
          aria-label={t('common.forItem', { action: t('bench.report.share'), item: formatSessionTime(session.at) })}
          onClick={() => shareDialog.getState().open({ repo, at: session.at })}
        >
          <Share2 aria-hidden size={14} />
          {t('bench.report.share')}
        </Button>
      )}
    </div>
  );
}
