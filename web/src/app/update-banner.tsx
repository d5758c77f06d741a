import { useState } from 'react';
import { useT } from '@/i18n';
import { openExternal } from '@/lib/bridge';
import type { UpdaterView } from '@/lib/types/view';
import { clockTime } from '@/lib/utils/clock-time';
import { bannerCard, LATER_KEY, readTag, writeTag, type BannerCard } from './update-logic';

const cardClass = 'no-drag mx-3 mb-2 rounded-md border border-line bg-raised p-3 text-secondary';
const primary = 'rounded-sm bg-accent px-2.5 py-1 font-medium text-on-accent hover:bg-accent-hover';
const secondary = 'rounded-sm bg-fill-2 px-2.5 py-1 font-medium text-fg hover:bg-fill-3';

interface Props {
  updater: UpdaterView | null | undefined;
  update: () => void;
}

/** The launcher's own update, at the top of the sidebar's foot. */
export function UpdateBanner({ updater, update }: Props) {
  const t = useT();
  // Later writes storage; this re-reads it so the card goes at once.
  const [, setLaterCount] = useState(0);
  const card = bannerCard(updater, readTag(LATER_KEY), Date.now());
  if (!card || !updater) return null;
  const releases = () => void openExternal(updater.releases);
  const later = () => {
    writeTag(LATER_KEY, card.tag);
    setLaterCount((n) => n + 1);
  };
  return (
    <section className={cardClass} aria-live="polite">
      <CardBody card={card} />
      <div className="mt-2 flex flex-wrap gap-2">
        {card.kind === 'available' && (
          <>
            <button type="button" className={primary} onClick={update}>
              {t('common.update')}
            </button>
            <button type="button" className={secondary} onClick={later}>
              {t('common.later')}
            </button>
            <button type="button" className={secondary} onClick={releases}>
              {t('shell.update.notes')}
            </button>
          </>
        )}
        {card.kind === 'downloaded' && (
          <button type="button" className={primary} onClick={update}>
            {t('shell.update.restart')}
          </button>
        )}
        {card.kind === 'failed' && (
          <>
            <button type="button" className={primary} onClick={update}>
              {t('common.retry')}
            </button>
            <button type="button" className={secondary} onClick={releases}>
              {t('shell.update.page')}
            </button>
          </>
        )}
      </div>
    </section>
  );
}

function CardBody({ card }: { card: BannerCard }) {
  const t = useT();
  const tag = card.tag;
  switch (card.kind) {
    case 'available':
      return <p className="font-semibold text-fg">{t('shell.update.out', { tag })}</p>;
    case 'downloading':
      return (
        <p className="flex items-center gap-2 font-semibold text-fg">
          <span aria-hidden="true" className="size-3 animate-spin rounded-full border-2 border-fg-3 border-t-transparent" />
          {t('shell.update.downloading', { tag })}
        </p>
      );
    case 'downloaded':
      return (
        <>
          <p className="font-semibold text-fg">{t('shell.update.ready', { tag })}</p>
          {card.restartError && <p className="mt-1 text-bad">{card.restartError}</p>}
        </>
      );
    case 'failed':
      return (
        <>
          <p className="font-semibold text-fg">{t('shell.update.failed', { tag })}</p>
          <p className="mt-1 text-fg-2" data-testid="update-detail">
            {card.detail.kind === 'limited' ? t('shell.update.limited', { time: clockTime(card.detail.until) }) : card.detail.text}
          </p>
        </>
      );
  }
}
