import { TriangleAlert } from 'lucide-react';
import { useEffect, useState } from 'react';
import { Button, DialogFrame } from '@/components/ui';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { CheckBox } from '@/components/ui/check-box';
import { WarningPanel } from '@/components/ui/warning-panel';
import { RESPONSIBILITY_KINDS, type ResponsibilityId } from './responsibility-kinds';

export type ResponsibilityDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  id: ResponsibilityId;
  /** Called once the back end has recorded the acknowledgement. */
  onAccept: () => void;
};

/** Asks the player to take responsibility for a risky step; the back end remembers the answer. */
export function ResponsibilityDialog({ open, onOpenChange, id, onAccept }: ResponsibilityDialogProps) {
  const t = useT();
  const run = useStore((s) => s.run);
  const [ticked, setTicked] = useState(false);
  const [busy, setBusy] = useState(false);
  const kind = RESPONSIBILITY_KINDS[id];

  useEffect(() => {
    if (open) {
      setTicked(false);
      setBusy(false);
    }
  }, [open]);

  const accept = async () => {
    setBusy(true);
    const answer = await run({ type: 'acknowledge', id });
    setBusy(false);
    if (answer === undefined) return;
    onOpenChange(false);
    onAccept();
  };

  return (
    <DialogFrame
      open={open}
      onOpenChange={onOpenChange}
      title={t(kind.title)}
      footer={
        <>
          <Button variant="ghost" onClick={() => onOpenChange(false)}>
            {t('common.cancel')}
          </Button>
          <Button variant="primary" disabled={!ticked || busy} onClick={() => void accept()}>
            {t('common.continue')}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <p className="text-body text-fg-2">{t(kind.body)}</p>
        {kind.risks.length > 0 && (
          <WarningPanel>
            <p className="mb-1.5 flex items-center gap-2 font-semibold text-fg">
              <TriangleAlert aria-hidden className="size-4 text-warn" />
              {t('legal.responsibility.risks')}
            </p>
            <ul className="list-disc space-y-1 ps-5">
              {kind.risks.map((risk) => (
                <li key={risk}>{t(risk)}</li>
              ))}
            </ul>
          </WarningPanel>
        )}
        <CheckBox checked={ticked} onChange={setTicked}>
          {t('legal.responsibility.accept')}
        </CheckBox>
      </div>
    </DialogFrame>
  );
}
