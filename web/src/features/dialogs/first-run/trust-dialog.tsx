import { ExternalLink } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { toast } from '@/lib/toast';
import { Button, DialogFrame } from '@/components/ui';
import { useT } from '@/i18n';
import { openExternal } from '@/lib/bridge';
import { asError } from '@/lib/bridge/shell';
import { allRows, useScreenshotNames, useStore } from '@/lib/store';
import { CheckBox } from '@/components/ui/check-box';
import { sourceLabel } from '../parts/source-label';
import { TrustPoints } from '../parts/trust-points';

/** Asks for trust in a project's author before its first install, then installs it. */
export function TrustDialog({ repo }: { repo: string }) {
  const t = useT();
  const snap = useStore((s) => s.snap);
  const screenshot = useStore((s) => s.screenshot);
  const run = useStore((s) => s.run);
  const open = useStore((s) => s.open);
  const names = useScreenshotNames();
  const row = useMemo(() => allRows(snap).find((candidate) => candidate.repo === repo) ?? null, [snap, repo]);
  const [ticked, setTicked] = useState(false);
  const [busy, setBusy] = useState(false);
  useEffect(() => setTicked(false), [repo]);
  if (!snap || !row) return null;

  const install = async () => {
    setBusy(true);
    const answer = await run({ type: 'trust_project', repo });
    setBusy(false);
    if (answer === undefined) return;
    open(null);
    void run({ type: 'install', repo });
  };

  const webUrl = row.web_url;
  return (
    <DialogFrame
      open
      onOpenChange={(next) => !next && open(null)}
      eyebrow={names(row).name}
      title={t('dialogs.trust.title')}
      footer={
        <>
          <Button variant="ghost" onClick={() => open(null)}>
            {t('common.cancel')}
          </Button>
          <Button variant="primary" disabled={!ticked || busy || snap.job.running} onClick={() => void install()}>
            {t('common.install')}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <p className="text-body text-fg-2">{t('dialogs.trust.body', { source: sourceLabel(row) })}</p>
        {webUrl && !screenshot && (
          <Button
            size="sm"
            onClick={() => openExternal(webUrl).catch((reason: unknown) => toast.error(asError(reason).message))}
          >
            <ExternalLink aria-hidden className="size-3.5" />
            {t('dialogs.trust.openSource')}
          </Button>
        )}
        <TrustPoints />
        <CheckBox checked={ticked} onChange={setTicked}>
          {t('dialogs.trust.accept')}
        </CheckBox>
      </div>
    </DialogFrame>
  );
}
