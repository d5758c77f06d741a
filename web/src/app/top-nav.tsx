import { isRtlLocale, useLocale, useT, type MessageKey } from '@/i18n';
import { useStore } from '@/lib/store';
import { cn } from '@/lib/utils/cn';

type View = 'library' | 'mods' | 'settings';

const PAGES: readonly { view: View; label: MessageKey }[] = [
  { view: 'library', label: 'shell.nav.builds' },
  { view: 'mods', label: 'shell.nav.mods' },
  { view: 'settings', label: 'shell.nav.settings' },
];

/** Builds, Mods and Settings; white over the library's artwork, the normal text colours elsewhere. */
export function TopNav() {
  const t = useT();
  const view = useStore((s) => s.view);
  const setView = useStore((s) => s.setView);
  const overArt = view === 'library';
  // Placed from the right edge in every language; the order of the pages follows the language.
  const dir = isRtlLocale(useLocale()) ? 'rtl' : 'ltr';
  return (
    <nav aria-label={t('shell.nav.label')} dir={dir} className="no-drag flex gap-[42px]">
      {PAGES.map((page) => {
        const current = page.view === view;
        return (
          <button
            key={page.view}
            type="button"
            aria-current={current ? 'page' : undefined}
            onClick={() => setView(page.view)}
            className={cn(
              'text-caption font-semibold tracking-[0.12em] uppercase transition-opacity',
              overArt
                ? // The pages not shown stay at 4.5:1 or more over the brightest part of every backdrop picture behind them.
                  cn('text-white [text-shadow:0_1px_8px_rgb(0_0_0/0.45)]', current ? 'opacity-100' : 'opacity-75 hover:opacity-90 focus-visible:opacity-100')
                : current
                  ? 'text-fg'
                  : 'text-fg-3 hover:text-fg-2',
            )}
          >
            {t(page.label)}
          </button>
        );
      })}
    </nav>
  );
}
