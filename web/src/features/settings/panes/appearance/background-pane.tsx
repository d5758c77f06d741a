import * as Switch from '@radix-ui/react-switch';
import { Check, ChevronDown, Shuffle } from 'lucide-react';
import { useId, useState } from 'react';
import { useT } from '@/i18n';
import { SettingsGroup, SettingsRow, useRovingRadios } from '@/components/settings';
import { ARTWORK_COUNT, BACKDROPS, DEFAULT_BACKDROP } from '@/lib/backgrounds/catalogue';
import { SHUFFLE, setBackdrop, useBackdropChoice } from '@/lib/backgrounds/choice-store';
import type { Backdrop } from '@/lib/backgrounds/types';
import { cn } from '@/lib/utils/cn';

const ARTWORK = BACKDROPS.slice(0, ARTWORK_COUNT);
const SCREENSHOTS = BACKDROPS.slice(ARTWORK_COUNT);

function screenshotGroups(): { name: string; entries: Backdrop[] }[] {
  const groups: { name: string; entries: Backdrop[] }[] = [];
  for (const entry of SCREENSHOTS) {
    const last = groups[groups.length - 1];
    if (last && last.name === entry.group) last.entries.push(entry);
    else groups.push({ name: entry.group ?? '', entries: [entry] });
  }
  return groups;
}
const GROUPS = screenshotGroups();

/** The library background picker: a card per picture, showing its thumbnail. */
export function BackgroundPane({ ownPictures }: { ownPictures: readonly string[] }) {
  const t = useT();
  const choice = useBackdropChoice();
  const shuffling = choice === SHUFFLE;
  const [open, setOpen] = useState(() => SCREENSHOTS.some((entry) => entry.id === choice));
  const labelId = useId();
  const visible = open ? BACKDROPS : ARTWORK;
  const radio = useRovingRadios(
    visible.map((entry) => entry.id),
    shuffling ? null : choice,
    setBackdrop,
  );

  const card = (entry: Backdrop, named: boolean) => {
    const checked = !shuffling && entry.id === choice;
    return (
      <button
        key={entry.id}
        type="button"
        {...radio(entry.id)}
        aria-checked={checked}
        aria-label={entry.name}
        title={entry.name}
        className={cn(
          'group relative aspect-video overflow-hidden rounded-md border border-line bg-ground text-start',
          checked && 'ring-2 ring-accent',
          shuffling && 'opacity-60 hover:opacity-100',
        )}
      >
        <img
          src={entry.thumb}
          alt=""
          loading="lazy"
          decoding="async"
          draggable={false}
          className="absolute inset-0 size-full bg-fill-1 object-cover transition-transform group-hover:scale-105"
        />
        {named && (
          <span className="absolute inset-x-0 bottom-0 truncate px-2 py-1 text-caption text-fg-2">{entry.name}</span>
        )}
        {checked && (
          <span className="absolute end-1.5 top-1.5 flex size-5 items-center justify-center rounded-full bg-accent text-on-accent">
            <Check aria-hidden className="size-3" />
          </span>
        )}
      </button>
    );
  };

  return (
    <SettingsGroup>
      <SettingsRow
        stacked
        labelId={labelId}
        label={t('settings.appearance.background')}
        hint={ownPictures.length > 0 ? t('settings.appearance.backgroundOwn') : t('settings.appearance.backgroundHint')}
      >
        <div role="radiogroup" aria-labelledby={labelId} className="flex flex-col gap-4">
          <div className="flex flex-col gap-2">
            <div className="text-caption font-semibold uppercase text-fg-3">{t('settings.appearance.artwork')}</div>
            <div className="grid grid-cols-3 gap-2">{ARTWORK.map((entry) => card(entry, true))}</div>
          </div>
          <div className="flex flex-col gap-2">
            <button
              type="button"
              aria-expanded={open}
              onClick={() => setOpen(!open)}
              className="flex items-center gap-2 self-start rounded-sm text-secondary text-fg-2"
            >
              <span className="text-caption font-semibold uppercase text-fg-3">{t('settings.appearance.screenshots')}</span>
              <span>
                {open
                  ? t('settings.appearance.hideShots')
                  : t('settings.appearance.showShots', { count: SCREENSHOTS.length })}
              </span>
              <ChevronDown aria-hidden className={cn('size-4 transition-transform', open && 'rotate-180')} />
            </button>
            {open &&
              GROUPS.map((group) => (
                <div key={group.name} className="flex flex-col gap-1.5">
                  <div className="text-caption text-fg-3">{group.name}</div>
                  <div className="grid grid-cols-4 gap-2">{group.entries.map((entry) => card(entry, false))}</div>
                </div>
              ))}
          </div>
        </div>
      </SettingsRow>
      <SettingsRow
        label={
          <span className="flex items-center gap-2">
            <Shuffle aria-hidden className="size-4 text-fg-3" />
            {t('settings.appearance.shuffle')}
          </span>
        }
        hint={t('settings.appearance.shuffleHint')}
      >
        <Switch.Root
          checked={shuffling}
          aria-label={t('settings.appearance.shuffleLabel')}
          onCheckedChange={(on) => setBackdrop(on ? SHUFFLE : DEFAULT_BACKDROP)}
          className="relative h-5 w-9 rounded-full bg-fill-3 data-[state=checked]:bg-accent"
        >
          <Switch.Thumb className="block size-4 translate-x-0.5 rounded-full bg-white transition-transform data-[state=checked]:translate-x-[18px] rtl:data-[state=checked]:-translate-x-[18px] rtl:-translate-x-0.5" />
        </Switch.Root>
      </SettingsRow>
    </SettingsGroup>
  );
}
