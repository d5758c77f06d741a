import { Check, Copy, ExternalLink, Globe } from 'lucide-react';
import { useEffect, useId, useState } from 'react';
import { toast } from '@/lib/toast';
import { useT } from '@/i18n';
import { Button, CheckBox, DialogFrame } from '@/components/ui';
import { copyText, openExternal } from '@/lib/bridge';
import { allRows, useScreenshotNames, useStore } from '@/lib/store';
import type { ProjectRow, Share } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { formatSessionTime } from '../units';
import { shareDialog, type ShareTarget } from './share-store';

export const SHARE_ITEMS = ['build', 'pc', 'cfg', 'fps', 'run'] as const;

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

interface ShareMarks {
  wish: boolean;
  savedPath: string | null;
  copied: boolean;
  opening: boolean;
  /** Whether this session's log can still be saved: unknown until the first record. */
  logReady: boolean | null;
}

const FRESH_MARKS: ShareMarks = { wish: false, savedPath: null, copied: false, opening: false, logReady: null };

/** The share record of the target with the log wish; cleared while a new one loads. */
function useShareRecord(target: ShareTarget, wish: boolean, close: () => void) {
  const run = useStore((s) => s.run);
  const [record, setRecord] = useState<Share | null>(null);
  useEffect(() => {
    let current = true;
    setRecord(null);
    void run<Share>({ type: 'bench_share', repo: target.repo, at: target.at, log: wish }).then((answer) => {
      if (!current) return;
      // No answer: `run` has shown the back end's sentence; the session cannot be shared.
      if (answer == null) close();
      else setRecord(answer);
    });
    return () => {
      current = false;
    };
  }, [run, target.repo, target.at, wish, close]);
  return record;
}

function ShareBody({ row, target }: { row: ProjectRow; target: ShareTarget }) {
  const t = useT();
  const payloadHeading = useId();
  const run = useStore((s) => s.run);
  const screenshot = useStore((s) => s.screenshot);
  const names = useScreenshotNames();
  const close = shareDialog((s) => s.close);
  const [marks, setMarks] = useState<ShareMarks>(FRESH_MARKS);
  const record = useShareRecord(target, marks.wish, close);
  const mark = (patch: Partial<ShareMarks>) => setMarks((old) => ({ ...old, ...patch }));
  useEffect(() => {
    if (record) setMarks((old) => ({ ...old, logReady: record.log_ready }));
  }, [record]);
  const { logReady } = marks;

  const copy = async () => {
    if (!record) return;
    try {
      await copyText(record.payload);
      mark({ copied: true });
    } catch (error) {
      toast.error(errorText(error));
    }
  };

  const openIssue = async () => {
    if (!record) return;
    mark({ opening: true });
    try {
      if (marks.wish && logReady === true && marks.savedPath == null) {
        const path = await run<string>({ type: 'bench_save_log', repo: target.repo, at: target.at });
        if (path == null) return;
        mark({ savedPath: path });
      }
      const copied = await copyText(record.payload).then(
        () => true,
        () => false,
      );
      await openExternal(record.url);
      if (copied) toast.success(t('bench.share.opened'));
    } catch (error) {
      toast.error(errorText(error));
    } finally {
      mark({ opening: false });
    }
  };

  const footer = (
    <>
      <Button variant="ghost" onClick={close}>
        {t(marks.savedPath != null ? 'common.close' : 'common.cancel')}
      </Button>
      <Button variant="primary" disabled={!record || marks.opening} onClick={() => void openIssue()}>
        <ExternalLink aria-hidden size={15} />
        {t('bench.share.open')}
      </Button>
    </>
  );

  return (
    <DialogFrame
      open
      onOpenChange={(open) => !open && close()}
      title={t('bench.share.title')}
      description={`${names(row).name} · ${formatSessionTime(target.at)}`}
      footer={footer}
      className="w-[min(640px,calc(100vw-48px))]"
    >
      <div className="flex flex-col gap-4 text-secondary">
        <p className="text-fg-2">{t('bench.share.intro')}</p>
        <div className="flex gap-3 rounded-lg border border-warn/40 bg-warn/10 p-3">
          <Globe aria-hidden size={18} className="mt-0.5 shrink-0 text-warn" />
          <div className="flex flex-col gap-1">
            <p className="font-semibold text-fg">{t('bench.share.publicTitle')}</p>
            <p className="text-fg-2">{t('bench.share.publicBody')}</p>
          </div>
        </div>
        <div className="flex flex-col gap-1.5">
          <h3 className="font-semibold text-fg">{t('bench.share.contains')}</h3>
          <ul className="list-disc ps-5 text-fg-2">
            {SHARE_ITEMS.map((item) => (
              <li key={item}>{t(`bench.share.items.${item}`)}</li>
            ))}
          </ul>
          <p className="text-caption text-fg-3">{t('bench.share.notIn')}</p>
        </div>
        <div className="flex flex-col gap-1.5">
          <div className="flex items-center justify-between gap-2">
            <h3 id={payloadHeading} className="font-semibold text-fg">
              {t('bench.share.payload')}
            </h3>
            <Button variant="ghost" size="sm" disabled={!record || screenshot} onClick={() => void copy()}>
              {marks.copied ? <Check aria-hidden size={14} /> : <Copy aria-hidden size={14} />}
              {t(marks.copied ? 'bench.share.copied' : 'bench.share.copy')}
            </Button>
          </div>
          {/* A Tab stop of its own: its long lines scroll sideways, and a keyboard must reach them. */}
          <pre
            tabIndex={0}
            role="region"
            aria-labelledby={payloadHeading}
            aria-busy={!record}
            data-testid="share-payload"
            className="max-h-64 overflow-auto whitespace-pre rounded-md border border-line bg-fill-1 p-3 font-mono text-caption text-fg select-text"
          >
            {screenshot ? t('bench.share.hidden') : (record?.pretty ?? ' ')}
          </pre>
          {record && !record.in_link && <p className="text-caption text-warn">{t('bench.share.clipboardNote')}</p>}
        </div>
        <div className={cn(logReady === false && 'opacity-70')}>
          <CheckBox
            checked={marks.wish && logReady === true}
            disabled={logReady !== true || marks.savedPath != null}
            onChange={(wish) => mark({ wish })}
          >
            <span className="flex flex-col gap-0.5">
              <span className="text-fg">{t('bench.share.log')}</span>
              <span className="text-caption text-fg-3">
                {t(logReady === false ? 'bench.share.logOlder' : 'bench.share.logHint')}
              </span>
            </span>
          </CheckBox>
        </div>
        {marks.savedPath != null && (
          <p className="text-fg-2">
            {t('bench.share.logSaved')}{' '}
            <span dir="ltr" className="break-all font-mono text-fg">
              {screenshot ? t('bench.share.hidden') : marks.savedPath}
            </span>
          </p>
        )}
      </div>
    </DialogFrame>
  );
}

/** The share dialog of the session the share store names, while its project is listed. */
export function ShareDialog() {
  const target = shareDialog((s) => s.target);
  const snap = useStore((s) => s.snap);
  const row = target ? allRows(snap).find((entry) => entry.repo === target.repo) : undefined;
  if (!target || !row) return null;
  // A new session starts from fresh marks.
  return <ShareBody key={`${target.repo}\n${target.at}`} row={row} target={target} />;
}
