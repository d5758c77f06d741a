import { useRef, type KeyboardEvent } from 'react';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import { cn } from '@/lib/utils/cn';
import { usePaneStore } from '../pane-store';
import { useOfferedPanes } from './use-offered-panes';

export const SETTINGS_PANE_ID = 'settings-pane';

const STEP: Readonly<Record<string, (at: number, count: number) => number>> = {
  ArrowDown: (at, count) => (at + 1) % count,
  ArrowUp: (at, count) => (at - 1 + count) % count,
  Home: () => 0,
  End: (_, count) => count - 1,
};

/**
 * The list of settings panes, laid over the sidebar while the settings screen is open. One
 * button holds the tab stop (the shown pane's); the arrows, Home and End move between them.
 */
export function SettingsNav() {
  const t = useT();
  const name = useStore((s) => s.snap?.brand.name);
  const version = useStore((s) => s.snap?.version);
  const setActive = usePaneStore((s) => s.setActive);
  const { offered, shown } = useOfferedPanes();
  const list = useRef<HTMLDivElement>(null);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = STEP[event.key];
    const buttons = [...(list.current?.querySelectorAll<HTMLButtonElement>('button[data-pane]') ?? [])];
    const at = buttons.findIndex((button) => button === document.activeElement);
    if (!step || at < 0) return;
    event.preventDefault();
    buttons[step(at, buttons.length)]?.focus();
  };

  return (
    <nav aria-label={t('settings.nav.label')} className="flex h-full flex-col">
      <div ref={list} onKeyDown={onKeyDown} className="min-h-0 flex-1 overflow-y-auto px-3 pt-7 pb-6 [scrollbar-width:none]">
        <h2 className="mb-2 px-3 text-[11px] font-semibold tracking-[0.12em] text-fg-3 uppercase">{t('settings.title')}</h2>
        {offered.map((pane) => {
          const current = pane.id === shown?.id;
          return (
            <button
              key={pane.id}
              type="button"
              data-pane={pane.id}
              aria-current={current ? 'true' : undefined}
              aria-controls={SETTINGS_PANE_ID}
              tabIndex={current ? 0 : -1}
              onClick={() => setActive(pane.id)}
              className={cn(
                'no-drag relative flex h-10 w-full cursor-default items-center rounded-md px-3 text-start text-body transition-colors',
                // The arrows move the focus to panes that are not a Tab stop (tabindex -1), which the
                // page's own ring leaves out: they get the same two bands, as a Tab stop has them.
                'focus-visible:shadow-[0_0_0_2px_var(--color-focus-halo)] focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-[color:var(--color-focus-ring)]',
                current
                  ? 'bg-fill-3 font-semibold text-fg before:absolute before:inset-y-2 before:start-0 before:w-[3px] before:rounded-full before:bg-accent'
                  : 'text-fg/70 hover:bg-fill-1',
              )}
            >
              <span className="truncate">{pane.label}</span>
            </button>
          );
        })}
      </div>
      <p className="shrink-0 truncate px-6 pb-2 text-caption text-fg-4">{name && version ? `${name} ${version}` : ''}</p>
    </nav>
  );
}
