import { Button, DialogFrame } from '@/components/ui';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';

type MoveAnswer = 'move' | 'keep' | 'cancel';

/** Asks whether to move the installed projects after the install folder changed. */
export function MoveDialog() {
  const t = useT();
  const pending = useStore((s) => s.snap?.pending_move ?? null);
  const run = useStore((s) => s.run);
  if (!pending) return null;
  const [from, to] = pending;
  const answer = (choice: MoveAnswer) => void run({ type: 'confirm_move', answer: choice });
  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && answer('cancel')}
      title={t('dialogs.move.title')}
      description={t('dialogs.move.description')}
      footer={
        <>
          <Button variant="ghost" onClick={() => answer('cancel')}>
            {t('common.cancel')}
          </Button>
          <Button onClick={() => answer('keep')}>{t('dialogs.move.keep')}</Button>
          <Button variant="primary" onClick={() => answer('move')}>
            {t('dialogs.move.move')}
          </Button>
        </>
      }
    >
      <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1.5 font-mono text-secondary" data-selectable>
        <dt className="text-fg-3">{t('dialogs.move.from')}</dt>
        <dd dir="ltr" className="break-all text-fg">{from}</dd>
        <dt className="text-fg-3">{t('dialogs.move.to')}</dt>
        <dd dir="ltr" className="break-all text-fg">{to}</dd>
      </dl>
    </DialogFrame>
  );
}
