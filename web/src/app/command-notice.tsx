import { SquareTerminal, TriangleAlert } from 'lucide-react';
import { MachineText } from '@/components/ui/machine-text';
import { useT } from '@/i18n';
import type { CommandView } from '@/lib/types/view';

/**
 * A banner while a command in a terminal holds the launcher's data folder: what it runs,
 * its job's stage and last lines. The window starts nothing on the folder meanwhile.
 */
export function CommandNotice({ command }: { command: CommandView | null }) {
  const t = useT();
  if (!command) return null;
  return (
    <div role="status" aria-labelledby="command-notice-title" className="no-drag flex items-start gap-3 border-t border-warn/60 bg-raised px-5 py-3 text-secondary">
      <SquareTerminal aria-hidden="true" className="mt-0.5 size-4 shrink-0 text-warn" />
      <div className="min-w-0 flex-1">
        <p id="command-notice-title" className="font-semibold text-fg">
          {t('shell.command.title')}
          {command.words && (
            <>
              {' '}
              <code className="rounded-sm bg-fill-2 px-1.5 py-0.5 font-mono text-fg" dir="ltr">
                {command.words}
              </code>
            </>
          )}
        </p>
        <p className="text-fg-2">
          {t('shell.command.body')}
          {command.stage && <span className="ms-2 text-fg">{command.stage}</span>}
        </p>
        {command.lines.length > 0 && (
          <div role="log" aria-label={t('shell.command.log')} dir="ltr" className="mt-1 font-mono text-xs text-fg-2">
            {command.lines.slice(-2).map((line, index) => (
              <p key={index} className="truncate whitespace-pre">
                {line}
              </p>
            ))}
          </div>
        )}
      </div>
    </div>
  );
}

/** An alert while the settings could not be saved: the changes hold in this window only. */
export function UnsavedNotice({ reason }: { reason: string | null }) {
  const t = useT();
  if (!reason) return null;
  return (
    <div role="alert" className="no-drag flex items-start gap-3 border-t border-bad/60 bg-raised px-5 py-3 text-secondary">
      <TriangleAlert aria-hidden="true" className="mt-0.5 size-4 shrink-0 text-bad" />
      <div className="min-w-0 flex-1">
        <p className="font-semibold text-fg">{t('shell.unsaved.title')}</p>
        <p className="text-fg-2">{t('shell.unsaved.body')}</p>
        <p className="text-fg-2">
          <MachineText text={reason} />
        </p>
      </div>
    </div>
  );
}
