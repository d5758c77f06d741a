import { Trash2 } from 'lucide-react';
import { Button, DialogFrame } from '@/components/ui';
import { useT } from '@/i18n';
import { allRows, useScreenshotNames, useStore } from '@/lib/store';

/** Confirms uninstalling one project; the saves stay. */
export function UninstallDialog({ repo }: { repo: string }) {
  const t = useT();
  const row = useStore((s) => allRows(s.snap).find((candidate) => candidate.repo === repo) ?? null);
  const run = useStore((s) => s.run);
  const open = useStore((s) => s.open);
  const names = useScreenshotNames();
  const close = () => open(null);
  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && close()}
      title={row ? t('dialogs.uninstall.title', { name: names(row).name }) : t('dialogs.uninstall.titleUnknown')}
      description={t('dialogs.uninstall.description')}
      footer={
        <>
          <Button variant="ghost" onClick={close}>
            {t('common.cancel')}
          </Button>
          <Button
            variant="danger-solid"
            onClick={() => {
              void run({ type: 'uninstall', repo });
              close();
            }}
          >
            <Trash2 aria-hidden className="size-4" />
            {t('common.uninstall')}
          </Button>
        </>
      }
    />
  );
}
