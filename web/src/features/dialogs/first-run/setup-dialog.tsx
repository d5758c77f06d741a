import { Check, Download, FolderOpen, Search } from 'lucide-react';
import { useMemo, type ReactNode } from 'react';
import { Button, DialogFrame, Spinner } from '@/components/ui';
import { formatList, useT } from '@/i18n';
import { pickFolder } from '@/lib/bridge';
import { allRows, useScreenshotNames, useStore } from '@/lib/store';
import type { View } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { download, play } from '@/lib/projects/operations';
import { setupNeeds } from './setup-needs';

function StepCard({
  number,
  done,
  title,
  detail,
  children,
}: {
  number: number;
  done: boolean;
  title: string;
  detail: string;
  children?: ReactNode;
}) {
  return (
    <li className="flex items-center gap-3 rounded-lg border border-line bg-fill-1 px-4 py-3">
      <span
        className={cn(
          'flex size-7 shrink-0 items-center justify-center rounded-full text-secondary font-semibold',
          done ? 'bg-ok text-ground' : 'bg-fill-3 text-fg-2',
        )}
      >
        {done ? <Check aria-hidden strokeWidth={3} className="size-4" /> : number}
      </span>
      <div className="min-w-0 flex-1">
        <p className="text-body font-medium text-fg">{title}</p>
        <p className="text-secondary text-fg-3">{detail}</p>
      </div>
      {children && <div className="flex shrink-0 gap-2">{children}</div>}
    </li>
  );
}

function toolsDetail(snap: View, jobRunning: boolean, t: ReturnType<typeof useT>): string {
  const { tools } = snap;
  if (!tools) return t('dialogs.setup.tools.checking');
  if (tools.ready) return t('dialogs.setup.tools.ready');
  if (jobRunning) return snap.job.stage;
  const missing = formatList(tools.missing);
  if (snap.brand.platform === 'macos') return t('dialogs.setup.tools.missingMac', { tools: missing });
  if (snap.brand.platform === 'linux') return t('dialogs.setup.tools.missingLinux', { tools: missing });
  return t('dialogs.setup.tools.missing', { tools: missing });
}

function filesDetail(snap: View, t: ReturnType<typeof useT>): string {
  const { files } = snap;
  if (files.ok) return t('dialogs.setup.files.found');
  if (files.unplugged) return t('dialogs.setup.files.unplugged');
  if (files.find_error) return files.find_error;
  if (files.chosen) return t('dialogs.setup.files.missing', { files: formatList(files.missing) });
  return t('dialogs.setup.files.hint');
}

/** What a project still needs (build tools, game files), with a button to set up each. */
export function SetupDialog({ repo }: { repo: string }) {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const run = useStore((s) => s.run);
  const open = useStore((s) => s.open);
  const names = useScreenshotNames();
  const row = useMemo(() => allRows(snap).find((candidate) => candidate.repo === repo) ?? null, [snap, repo]);
  if (!snap || !row) return null;

  const needs = setupNeeds(row, snap);
  const anyJob = snap.job.running;
  const close = () => open(null);
  const chooseFolder = async () => {
    const path = await pickFolder(t('dialogs.setup.files.pick'));
    if (path) void run({ type: 'set_game_dir', path });
  };
  const proceed = () => {
    close();
    if (row.installed) void play(row.repo);
    else download(row);
  };

  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && close()}
      eyebrow={names(row).name}
      title={t(row.installed ? 'dialogs.setup.titlePlay' : 'dialogs.setup.titleInstall')}
      description={t(needs.ready ? 'dialogs.setup.ready' : 'dialogs.setup.needed')}
      footer={
        <>
          <Button variant="ghost" onClick={close}>
            {t(needs.ready ? 'dialogs.setup.notNow' : 'common.later')}
          </Button>
          <Button variant="primary" disabled={!needs.ready || anyJob} onClick={proceed}>
            {t(row.installed ? 'common.play' : 'common.install')}
          </Button>
        </>
      }
    >
      {(needs.tools || needs.files) && (
        <ol className="space-y-2">
          {needs.tools && (
            <StepCard
              number={1}
              done={needs.toolsSatisfied}
              title={t('dialogs.setup.tools.title')}
              detail={toolsDetail(snap, needs.toolsJobRunning, t)}
            >
              {snap.tools && !snap.tools.ready && (
                <Button size="sm" disabled={anyJob} onClick={() => void run({ type: 'install_tools' })}>
                  {needs.toolsJobRunning ? <Spinner size={14} /> : <Download aria-hidden className="size-3.5" />}
                  {/* Not a second "Install" beside the footer's, which installs the project. */}
                  {t(needs.toolsJobRunning ? 'dialogs.setup.tools.installing' : 'dialogs.setup.tools.install')}
                </Button>
              )}
            </StepCard>
          )}
          {needs.files && (
            <StepCard
              number={needs.tools ? 2 : 1}
              done={needs.filesSatisfied}
              title={t('dialogs.setup.files.title')}
              detail={filesDetail(snap, t)}
            >
              {!needs.filesSatisfied && (
                <>
                  <Button
                    size="sm"
                    variant="ghost"
                    disabled={snap.files.searching}
                    onClick={() => void run({ type: 'find_game_files' })}
                  >
                    {snap.files.searching ? <Spinner size={14} /> : <Search aria-hidden className="size-3.5" />}
                    {t('common.find')}
                  </Button>
                  <Button size="sm" onClick={() => void chooseFolder()}>
                    <FolderOpen aria-hidden className="size-3.5" />
                    {t('common.browse')}
                  </Button>
                </>
              )}
            </StepCard>
          )}
        </ol>
      )}
    </DialogFrame>
  );
}
