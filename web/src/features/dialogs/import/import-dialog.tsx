import { Download, FileArchive, Link2, Plus, TriangleAlert } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { toast } from '@/lib/toast';
import { Button, DialogFrame, SegmentedControl, Spinner } from '@/components/ui';
import { useT } from '@/i18n';
import { act, pickFile, probeLink } from '@/lib/bridge';
import { asError } from '@/lib/bridge/shell';
import { useStore } from '@/lib/store';
import type { LinkProbe } from '@/lib/types/view';
import { ResponsibilityDialog } from '@/components/responsibility/responsibility-dialog';
import { TextField } from '../parts/text-field';
import { WarningPanel } from '@/components/ui/warning-panel';
import { DownloadOffer } from './download-offer';

type Mode = 'link' | 'zip';

// An example of the links the field takes, not a text to translate.
const LINK_PLACEHOLDER = 'https://github.com/owner/project';

/** Adds a project by a Git or download link, or a prebuilt build from a ZIP. */
export function ImportDialog({ open }: { open: boolean }) {
  const t = useT();
  const acknowledged = useStore((s) => s.snap?.settings.acknowledged.includes('import-repo') ?? false);
  const jobRunning = useStore((s) => s.snap?.job.running ?? false);
  const run = useStore((s) => s.run);
  const setDialog = useStore((s) => s.open);
  const [mode, setMode] = useState<Mode>('link');
  const [link, setLink] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [offer, setOffer] = useState<LinkProbe | null>(null);
  const [picked, setPicked] = useState<number | null>(null);
  const [checking, setChecking] = useState(false);
  const [asking, setAsking] = useState(false);
  const [pendingZip, setPendingZip] = useState<string | null>(null);
  // A probe's answer counts only while the link it was asked about is still the one typed.
  const probeTurn = useRef(0);

  useEffect(() => {
    if (!open) return;
    probeTurn.current += 1;
    setLink('');
    setError(null);
    setOffer(null);
    setPicked(null);
    setChecking(false);
  }, [open]);

  const close = () => setDialog(null);
  const trimmed = link.trim();

  // What git said of a link it could not reach, kept from the probe for the added toast.
  const unreached = useRef<string | null>(null);

  const add = async () => {
    try {
      if (offer) {
        const file = picked === null ? undefined : offer.files?.[picked];
        if (!file) return;
        await act({ type: 'add_download', link: offer.link ?? trimmed, file: file.key ?? file.name, name: offer.name ?? null });
        toast.success(t('dialogs.import.downloading', { name: file.name }));
      } else {
        await act({ type: 'add_repo_link', link });
        toast.success(t('dialogs.import.added'), unreached.current === null ? undefined : { description: t('dialogs.import.unreached', { reason: unreached.current }) });
      }
      useStore.getState().scheduleRefresh();
      close();
    } catch (reason) {
      setError(asError(reason).message);
    }
  };

  const confirmThenAdd = () => {
    if (acknowledged) void add();
    else setAsking(true);
  };

  const primary = async () => {
    if (offer) {
      confirmThenAdd();
      return;
    }
    const turn = ++probeTurn.current;
    setChecking(true);
    setError(null);
    try {
      const reply = await probeLink(trimmed);
      if (turn !== probeTurn.current) return;
      if (reply.kind === 'download') {
        setOffer(reply);
        setPicked(reply.chosen ?? null);
      } else {
        unreached.current = reply.unreached ?? null;
        confirmThenAdd();
      }
    } catch (reason) {
      if (turn === probeTurn.current) setError(asError(reason).message);
    } finally {
      if (turn === probeTurn.current) setChecking(false);
    }
  };

  const importZip = (path: string) => {
    void run({ type: 'import_build_zip', path });
    close();
  };

  const chooseZip = async () => {
    const path = await pickFile(t('dialogs.import.pickZip'), [{ name: t('dialogs.import.zip'), extensions: ['zip'] }]);
    if (!path) return;
    if (acknowledged) importZip(path);
    else {
      setPendingZip(path);
      setAsking(true);
    }
  };

  const linkFooter = offer ? (
    <Button variant="primary" disabled={picked === null || jobRunning} onClick={() => void primary()}>
      <Download aria-hidden className="size-4" />
      {t('dialogs.import.download')}
    </Button>
  ) : (
    <Button variant="primary" disabled={trimmed === '' || checking} onClick={() => void primary()}>
      {checking ? <Spinner size={14} /> : <Plus aria-hidden className="size-4" />}
      {t(checking ? 'dialogs.import.checking' : 'dialogs.import.add')}
    </Button>
  );

  return (
    <DialogFrame
      open={open}
      onOpenChange={(next) => !next && close()}
      title={t('dialogs.import.title')}
      description={t('dialogs.import.description')}
      footer={
        <>
          <Button variant="ghost" onClick={close}>
            {t('common.cancel')}
          </Button>
          {mode === 'link' ? (
            linkFooter
          ) : (
            <Button variant="primary" disabled={jobRunning} onClick={() => void chooseZip()}>
              <FileArchive aria-hidden className="size-4" />
              {t('dialogs.import.chooseZip')}
            </Button>
          )}
        </>
      }
    >
      <div className="space-y-4">
        <SegmentedControl<Mode>
          label={t('dialogs.import.what')}
          value={mode}
          onChange={setMode}
          options={[
            { value: 'link', label: t('dialogs.import.link') },
            { value: 'zip', label: t('dialogs.import.zip') },
          ]}
        />
        {mode === 'link' ? (
          <div className="space-y-2">
            <div className="relative">
              <Link2 aria-hidden className="pointer-events-none absolute start-3 top-1/2 size-4 -translate-y-1/2 text-fg-3" />
              <TextField
                dir="ltr"
                aria-label={t('dialogs.import.linkField')}
                placeholder={LINK_PLACEHOLDER}
                value={link}
                className="ps-9"
                onChange={(event) => {
                  probeTurn.current += 1;
                  setLink(event.currentTarget.value);
                  setError(null);
                  setOffer(null);
                  setPicked(null);
                  setChecking(false);
                }}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' && trimmed !== '' && !checking) {
                    event.preventDefault();
                    void primary();
                  }
                }}
              />
            </div>
            {error && (
              <p role="alert" className="text-secondary text-bad">
                {error}
              </p>
            )}
            {offer ? (
              <DownloadOffer offer={offer} picked={picked} onPick={setPicked} />
            ) : (
              <p className="text-secondary text-fg-3">{t('dialogs.import.hosts')}</p>
            )}
          </div>
        ) : (
          <p className="text-secondary text-fg-3">{t('dialogs.import.zipHint')}</p>
        )}
        <WarningPanel className="flex items-start gap-2">
          <TriangleAlert aria-hidden className="mt-0.5 size-4 shrink-0 text-warn" />
          <span>{t('dialogs.import.trust')}</span>
        </WarningPanel>
        <ResponsibilityDialog
          open={asking}
          id="import-repo"
          onOpenChange={(next) => {
            setAsking(next);
            if (!next) setPendingZip(null);
          }}
          onAccept={() => {
            if (pendingZip !== null) importZip(pendingZip);
            else void add();
          }}
        />
      </div>
    </DialogFrame>
  );
}
