import { Spinner } from '@/components/ui/spinner';
import { Trans, useT, type MessageKey } from '@/i18n';
import { useStore } from '@/lib/store';
import type { ProjectRow, View } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { actionState, buttonLook, projectJob, type ActionState, type Dot } from './action-state';
import { download, openDialog, play, update } from './operations';
import { useStepTime } from './stage-clock';

const DOT_CLASS: Record<Dot, string> = {
  grey: 'bg-white/45',
  pink: 'bg-accent',
  amber: 'bg-warn',
  green: 'bg-ok',
  red: 'bg-bad',
};

const LABELS: Record<ActionState['kind'], MessageKey> = {
  install: 'library.action.download',
  busy: 'library.action.download',
  waiting: 'library.action.waiting',
  queued: 'library.action.queued',
  setup: 'library.action.setUp',
  update: 'library.action.update',
  play: 'library.action.play',
  stop: 'library.action.stop',
  nothing: 'library.action.built',
};

function press(state: ActionState, row: ProjectRow) {
  const run = useStore.getState().run;
  if (state.kind === 'install') download(row);
  else if (state.kind === 'setup') openDialog({ kind: 'setup', repo: row.repo });
  else if (state.kind === 'update') update(row);
  else if (state.kind === 'play') void play(row.repo);
  else if (state.kind === 'stop') void run({ type: 'stop' });
}

interface Props {
  row: ProjectRow;
  snap: View;
  /** Switches to the Activity tab and brings the details panel into view. */
  onViewLog(): void;
  /** What stands beside the big button (the More menu): the status line below both never moves it. */
  beside?: React.ReactNode;
}

/** The hero's one big button and the status line under it. */
export function ActionButton({ row, snap, onViewLog, beside }: Props) {
  const t = useT();
  const run = useStore((s) => s.run);
  const state = actionState(row, snap);
  const job = projectJob(row, snap);
  const look = buttonLook(state, job);
  const busyJob = state.kind === 'busy' ? (job ?? snap.job) : null;
  const stepTime = useStepTime(busyJob);
  // A command in a terminal holds the data folder: nothing starts here until it ends.
  const held = snap.command !== null && state.kind !== 'stop';
  const enabled = look.enabled && !held;
  const text = state.kind === 'busy' ? state.label : (look.failedLabel ?? t(LABELS[state.kind]));
  const viewLog = (
    <button type="button" className="underline underline-offset-2 hover:text-white" onClick={onViewLog}>
      {t('library.note.viewLog')}
    </button>
  );
  const link = (action: () => void) => (content: React.ReactNode) => (
    <button type="button" className="underline underline-offset-2 hover:text-white" onClick={action}>
      {content}
    </button>
  );
  let status: React.ReactNode;
  if (held) status = t('shell.command.wait');
  else if (look.failedStage !== null) {
    status = (
      <>
        {look.failedStage} ·{' '}
        {look.offersPlay && (
          <>
            {link(() => void play(row.repo))(t('library.note.playInstalled'))} ·{' '}
          </>
        )}
        {look.offersFix && (
          <>
            <button type="button" className="underline underline-offset-2 hover:text-white" onClick={() => void run({ type: 'fix', repo: row.repo })}>
              {t('library.fix')}
            </button>{' '}
            ·{' '}
          </>
        )}
        {viewLog}
      </>
    );
  } else if (state.kind === 'install') status = t('library.status.notInstalled');
  else if (state.kind === 'busy')
    status = (
      <>
        {busyJob?.stage} · {stepTime && <span className="tabular-nums">{stepTime} · </span>}
        {viewLog}
      </>
    );
  else if (state.kind === 'waiting')
    status = state.other ? t('library.note.waitingFor', { name: state.other }) : t('library.note.waitingForJob');
  else if (state.kind === 'queued')
    status = <Trans k="library.status.queued" tags={{ link: link(() => void run({ type: 'unqueue', repo: row.repo })) }} />;
  else if (state.kind === 'setup')
    status = state.reason === 'files' ? t('library.action.needsFiles') : t('library.action.needsTools', { tools: state.tools });
  else if (state.kind === 'update')
    status = <Trans k="library.status.update" tags={{ link: link(() => void play(row.repo)) }} />;
  else if (state.kind === 'play')
    status = row.activity?.last_run ? t('library.status.lastPlayed', { time: row.activity.last_run }) : t('library.status.ready');
  else if (state.kind === 'stop') status = <>{t('library.status.playing')} · {viewLog}</>;
  else status = t('library.status.nothing');

  return (
    <div className="flex flex-col gap-2">
      {/* Marked, not disabled: a disabled button drops the focus, and a player who pressed
          Download from the keyboard would find it nowhere when the install ends on Play. Only
          its fill and text dim, so the focus ring around it keeps its full colour. */}
      <div className="flex items-start gap-2">
        <button
          type="button"
          data-testid="hero-action"
          data-focus-home=""
          aria-disabled={!enabled || undefined}
          title={held ? t('shell.command.wait') : undefined}
          aria-busy={state.kind === 'busy' || undefined}
          onClick={() => {
            if (enabled) press(state, row);
          }}
          className={cn(
            'flex h-[54px] w-[220px] shrink-0 items-center justify-center gap-2 rounded-lg text-lead font-bold tracking-wide uppercase shadow-lg',
            state.kind === 'stop' ? 'bg-stop text-white hover:bg-stop-hover' : 'bg-accent text-on-accent hover:bg-accent-hover',
            !enabled && 'cursor-default bg-accent/70 hover:bg-accent/70 [&>*]:opacity-70',
          )}
        >
          {state.kind === 'busy' && <Spinner size={16} />}
          <span className="truncate">{text}</span>
        </button>
        {beside}
      </div>
      <p data-testid="hero-status" className="flex items-center gap-2 text-secondary text-white/80">
        <span className={cn('size-2 shrink-0 rounded-full', DOT_CLASS[look.dot])} data-dot={look.dot} aria-hidden />
        <span>{status}</span>
      </p>
    </div>
  );
}
