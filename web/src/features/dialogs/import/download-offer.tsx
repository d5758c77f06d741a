import { Check, TriangleAlert } from 'lucide-react';
import { useRovingRadios } from '@/components/settings';
import { useT } from '@/i18n';
import type { LinkProbe, ProbedFile } from '@/lib/types/view';
import { cn } from '@/lib/utils/cn';
import { fileReason, makerLabel, sizeInMb } from './file-reason';

function decisionLine(offer: LinkProbe, t: ReturnType<typeof useT>): string | null {
  switch (offer.decision) {
    case 'matched':
      return offer.vendor ? t('dialogs.import.matched', { maker: makerLabel(offer.vendor) }) : null;
    case 'neutral':
      return t('dialogs.import.neutral');
    case 'unsure':
      return t('dialogs.import.unsure');
    case 'system':
      return t('dialogs.import.system');
    default:
      return null;
  }
}

function formatLine(file: ProbedFile, t: ReturnType<typeof useT>): string {
  const format = t(`dialogs.import.format.${file.format}`);
  return file.size == null ? format : `${format} · ${t('dialogs.import.size', { mb: sizeInMb(file.size) })}`;
}

export type DownloadOfferProps = {
  offer: LinkProbe;
  picked: number | null;
  onPick: (index: number) => void;
};

/** The files a download link offers, one to pick, with why each is or is not made for this PC's card. */
export function DownloadOffer({ offer, picked, onPick }: DownloadOfferProps) {
  const t = useT();
  const files = offer.files ?? [];
  const values = files.map((_, index) => String(index));
  const radio = useRovingRadios(values, picked === null ? null : String(picked), (value) => onPick(Number(value)));
  const chosen = picked === null ? null : (files[picked] ?? null);
  const decision = decisionLine(offer, t);
  const offVendor = chosen?.leans && offer.vendor && chosen.leans !== offer.vendor;

  return (
    <div className="space-y-3">
      <div>
        <p className="font-medium text-fg">{offer.name}</p>
        <p className="text-secondary text-fg-3">
          {offer.version ? t('dialogs.import.from', { host: offer.host ?? '', version: offer.version }) : offer.host}
        </p>
      </div>
      <div role="radiogroup" aria-label={t('dialogs.import.files')} className="space-y-1.5">
        {files.map((file, index) => {
          const on = index === picked;
          return (
            <button
              key={`${index}:${file.name}`}
              type="button"
              {...radio(String(index))}
              className={cn(
                'flex w-full items-center gap-3 rounded-lg border px-3 py-2 text-start transition-colors',
                on ? 'border-accent/60 bg-accent-soft' : 'border-line bg-fill-1 hover:bg-fill-2',
              )}
            >
              <span
                aria-hidden
                className={cn(
                  'flex size-4 shrink-0 items-center justify-center rounded-full border',
                  on ? 'border-accent bg-accent text-on-accent' : 'border-line-2',
                )}
              >
                {on && <Check strokeWidth={3} className="size-3" />}
              </span>
              <span className="min-w-0 flex-1">
                <span dir="ltr" className="block truncate font-mono text-secondary text-fg">
                  {file.name}
                </span>
                <span className="block text-caption text-fg-3">{fileReason(file)}</span>
              </span>
              <span className="shrink-0 text-caption text-fg-3">{formatLine(file, t)}</span>
            </button>
          );
        })}
      </div>
      {decision && <p className="text-secondary text-fg-3">{decision}</p>}
      {offVendor && chosen.leans && offer.vendor && (
        <p className="flex items-center gap-2 text-secondary text-warn">
          <TriangleAlert aria-hidden className="size-4 shrink-0" />
          {t('dialogs.import.offVendor', { maker: makerLabel(chosen.leans), pc: makerLabel(offer.vendor) })}
        </p>
      )}
    </div>
  );
}
