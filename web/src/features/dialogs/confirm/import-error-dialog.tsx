import { Button, DialogFrame, MachineText } from '@/components/ui';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';

/** Tells why a build ZIP could not be imported; lives as long as the job holds the sentence. */
export function ImportErrorDialog() {
  const t = useT();
  const sentence = useStore((s) => s.snap?.job.import_error ?? null);
  const run = useStore((s) => s.run);
  if (!sentence) return null;
  const dismiss = () => void run({ type: 'dismiss_import_error' });
  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && dismiss()}
      title={t('dialogs.importError')}
      description={<MachineText text={sentence} />}
      footer={
        <Button variant="primary" onClick={dismiss}>
          {t('common.ok')}
        </Button>
      }
    />
  );
}
