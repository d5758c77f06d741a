import { useState } from 'react';
import { Button } from '@/components/ui';
import { type MessageKey, useT } from '@/i18n';
import type { AgentEvent } from '@/lib/bridge';
import { useStore } from '@/lib/store';
import { text } from './event-fields';

export interface ApprovalAnswer {
  approved: boolean;
  note: string;
}

const DENIED_NOTE = 'the player denied it';

/** How a settled approval reads: automatic, approved, denied, or lapsed (the run ended first). */
export function approvalStatus(answer: ApprovalAnswer | null, waiting: boolean): MessageKey {
  if (waiting) return 'settings.developer.runner.waiting';
  if (answer?.approved) return answer.note === 'auto' ? 'settings.developer.runner.autoApproved' : 'settings.developer.runner.approved';
  if (answer?.note === DENIED_NOTE) return 'settings.developer.runner.denied';
  return 'settings.developer.runner.lapsed';
}

/** A step that changes something: its summary, how it was answered, and while it waits the two answers. */
export function ApprovalCard({ event, answer, waiting }: { event: AgentEvent; answer: ApprovalAnswer | null; waiting: boolean }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const detail = text(event.detail);
  const [open, setOpen] = useState(waiting);
  const [sending, setSending] = useState(false);
  const send = async (approved: boolean) => {
    setSending(true);
    await run({ type: 'agent_approve', id: text(event.id), approved });
    setSending(false);
  };
  return (
    <div className="flex flex-col gap-2 rounded-md border border-line bg-fill-1 p-3" data-testid="approval-card">
      <p className="text-body text-fg">{text(event.summary)}</p>
      <p className="text-secondary text-fg-3">
        <span>{t(approvalStatus(answer, waiting))}</span>
        {detail !== '' && (
          <>
            {' · '}
            <button
              type="button"
              aria-expanded={open}
              onClick={() => setOpen((shown) => !shown)}
              className="cursor-default rounded-sm font-medium text-accent-fg hover:underline"
            >
              {t(open ? 'settings.developer.runner.hideDetail' : 'settings.developer.runner.showDetail')}
            </button>
          </>
        )}
      </p>
      {open && detail !== '' && (
        <pre className="max-h-[320px] overflow-auto rounded-sm bg-fill-2 p-2 font-mono text-caption text-fg-2">{detail}</pre>
      )}
      {waiting && (
        <div className="flex gap-2">
          <Button variant="primary" size="sm" busy={sending} onClick={() => void send(true)}>
            {t('settings.developer.runner.approve')}
          </Button>
          <Button variant="ghost" size="sm" busy={sending} onClick={() => void send(false)}>
            {t('settings.developer.runner.deny')}
          </Button>
        </div>
      )}
    </div>
  );
}
