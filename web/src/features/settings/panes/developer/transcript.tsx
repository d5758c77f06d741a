import { useLayoutEffect, useRef } from 'react';
import type { AgentEvent } from '@/lib/bridge';
import { useT } from '@/i18n';
import type { AgentRunView } from '@/lib/types/view';
import { ApprovalCard, type ApprovalAnswer } from './approval-card';
import { text } from './event-fields';
import type { TranscriptWindow } from './transcript-paging';

// A player this close to the bottom is following the run; one further up is reading back.
const FOLLOW_PX = 24;

function DoneLine({ event }: { event: AgentEvent }) {
  const t = useT();
  const code = typeof event.code === 'number' ? event.code : null;
  const words =
    event.stopped === true
      ? t('settings.developer.runner.stopped')
      : code === null || code === 0
        ? t('settings.developer.runner.finished')
        : t('settings.developer.runner.failed', { code });
  return <p className="text-secondary font-medium text-fg-2">{words}</p>;
}

function EventView({ event, answers, pending }: { event: AgentEvent; answers: ReadonlyMap<string, ApprovalAnswer>; pending: readonly string[] }) {
  switch (event.kind) {
    case 'text':
      return <p className="font-mono text-caption whitespace-pre-wrap break-words text-fg">{text(event.text)}</p>;
    case 'tool': {
      const line = `${text(event.name)} ${text(event.args)}`;
      return (
        <p className="truncate font-mono text-caption text-fg-3" title={text(event.args)}>
          {line}
        </p>
      );
    }
    case 'result':
      return (
        <p
          className={`line-clamp-3 ps-4 font-mono text-caption whitespace-pre-wrap break-words ${event.error === true ? 'text-bad' : 'text-fg-2'}`}
        >
          {text(event.text)}
        </p>
      );
    case 'error':
      return <p className="font-mono text-caption whitespace-pre-wrap break-words text-bad">{text(event.text)}</p>;
    case 'done':
      return <DoneLine event={event} />;
    case 'approval': {
      const id = text(event.id);
      return <ApprovalCard event={event} answer={answers.get(id) ?? null} waiting={pending.includes(id)} />;
    }
    default:
      return null;
  }
}

/** The run's events, newest at the bottom, following new ones while the player is at the end. */
export function Transcript({ window, run }: { window: TranscriptWindow; run: AgentRunView }) {
  const t = useT();
  const box = useRef<HTMLDivElement>(null);
  const following = useRef(true);

  useLayoutEffect(() => {
    const element = box.current;
    if (element && following.current) element.scrollTop = element.scrollHeight;
  }, [window.events]);

  const answers = new Map<string, ApprovalAnswer>();
  for (const event of window.events)
    if (event.kind === 'answer') answers.set(text(event.id), { approved: event.approved === true, note: text(event.note) });

  return (
    <div
      ref={box}
      data-selectable
      data-testid="agent-transcript"
      onScroll={(event) => {
        const element = event.currentTarget;
        following.current = element.scrollHeight - element.scrollTop - element.clientHeight <= FOLLOW_PX;
      }}
      className="flex max-h-[520px] flex-col gap-2 overflow-auto border-t border-line pt-3 select-text"
    >
      {window.start > 0 && (
        <p className="text-caption text-fg-3">{t('settings.developer.runner.earlier', { count: window.start })}</p>
      )}
      {window.events.map((event, index) => (
        <EventView key={window.start + index} event={event} answers={answers} pending={run.pending} />
      ))}
    </div>
  );
}
