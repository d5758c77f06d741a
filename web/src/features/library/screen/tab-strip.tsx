import { useRef, type KeyboardEvent } from 'react';
import { useLocale, isRtlLocale, useT, type MessageKey } from '@/i18n';
import { useStore } from '@/lib/store';
import { cn } from '@/lib/utils/cn';
import { TAB_IDS, type TabId } from './tab-bodies';

/** The next tab for a key, wrapping around; in a right-to-left page the two arrows swap. */
export function tabForKey(current: TabId, key: string, rtl: boolean): TabId | null {
  const at = TAB_IDS.indexOf(current);
  const last = TAB_IDS.length - 1;
  const forward = rtl ? 'ArrowLeft' : 'ArrowRight';
  const back = rtl ? 'ArrowRight' : 'ArrowLeft';
  if (key === forward) return TAB_IDS[at === last ? 0 : at + 1]!;
  if (key === back) return TAB_IDS[at === 0 ? last : at - 1]!;
  if (key === 'Home') return TAB_IDS[0];
  if (key === 'End') return TAB_IDS[last]!;
  return null;
}

export function asTab(tab: string): TabId {
  return (TAB_IDS as readonly string[]).includes(tab) ? (tab as TabId) : 'overview';
}

/** Brings a tab the focus lands on into the strip's view, when the strip is scrolled past it. */
function revealTab(element: HTMLElement) {
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

/**
 * The details panel's tab strip; the open tab lives in the store. In a narrow window (200 %
 * zoom, a long German name) the tabs wrap onto a second row: every tab stays in sight, where
 * a strip scrolled sideways would hide its last ones with no sign that they are there.
 */
export function TabStrip({ busy }: { busy: boolean }) {
  const t = useT();
  const rtl = isRtlLocale(useLocale());
  const tab = asTab(useStore((s) => s.tab));
  const setTab = useStore((s) => s.setTab);
  const refs = useRef<Partial<Record<TabId, HTMLButtonElement | null>>>({});
  const onKeyDown = (event: KeyboardEvent) => {
    const next = tabForKey(tab, event.key, rtl);
    if (!next) return;
    event.preventDefault();
    setTab(next);
    refs.current[next]?.focus();
  };
  return (
    <div
      role="tablist"
      aria-label={t('library.tabs.label')}
      // The line under the strip is drawn inside it, under the last row of tabs.
      className="flex flex-wrap gap-x-1 shadow-[inset_0_-1px_0_var(--color-line)]"
      onKeyDown={onKeyDown}
    >
      {TAB_IDS.map((id) => (
        <button
          key={id}
          ref={(element) => {
            refs.current[id] = element;
          }}
          type="button"
          role="tab"
          id={`library-tab-${id}`}
          aria-selected={tab === id}
          aria-controls="library-tab-panel"
          tabIndex={tab === id ? 0 : -1}
          onClick={() => setTab(id)}
          onFocus={(event) => revealTab(event.currentTarget)}
          // The ring inside the tab: the scrolling strip would cut one drawn outside it.
          data-ring="inset"
          className={cn(
            'relative flex shrink-0 items-center gap-1.5 border-b-2 px-3 py-2.5 text-body whitespace-nowrap',
            tab === id ? 'border-accent font-semibold text-fg' : 'border-transparent text-fg-3 hover:text-fg-2',
          )}
        >
          {t(`library.tabs.${id}` as MessageKey)}
          {id === 'activity' && busy && (
            <span className="size-1.5 rounded-full bg-accent" role="img" aria-label={t('library.tabs.running')} />
          )}
        </button>
      ))}
    </div>
  );
}
