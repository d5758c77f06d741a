import { useState } from 'react';
import { Button } from '@/components/ui/button';
import { CheckBox } from '@/components/ui/check-box';
import { DialogFrame } from '@/components/ui/dialog-frame';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';

/** Warns before an update replaces a build; "Don't show this again" turns the warning off first. */
export function UpdateDialog() {
  const request = useStore((s) => s.dialog);
  if (request?.kind !== 'update') return null;
  return <UpdateWarning key={request.repo} repo={request.repo} />;
}

function UpdateWarning({ repo }: { repo: string }) {
  const t = useT();
  const run = useStore((s) => s.run);
  const open = useStore((s) => s.open);
  const [dontShow, setDontShow] = useState(false);
  const confirm = async () => {
    open(null);
    if (dontShow) await run({ type: 'set_update_warning', show: false });
    await run({ type: 'install', repo });
  };
  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && open(null)}
      title={t('library.updateDialog.title')}
      description={t('library.updateDialog.description')}
      footer={
        <>
          <Button variant="ghost" onClick={() => open(null)}>
            {t('common.cancel')}
          </Button>
          <Button onClick={() => void confirm()}>{t('library.action.update')}</Button>
        </>
      }
    >
      <CheckBox checked={dontShow} onChange={setDontShow}>
        {t('library.updateDialog.dontShow')}
      </CheckBox>
    </DialogFrame>
  );
}
