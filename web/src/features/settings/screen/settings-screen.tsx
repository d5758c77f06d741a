import { useLayoutEffect, useRef } from 'react';
import { SettingsStyleContext } from '@/components/settings';
import { PANE_BODIES } from './pane-registry';
import { SETTINGS_PANE_ID } from './settings-nav';
import { useOfferedPanes } from './use-offered-panes';

const TITLE_ID = 'settings-section-title';

/** The settings screen's pane area: the shown pane's header and body, in one scrolling column. */
export function SettingsScreen() {
  const { shown } = useOfferedPanes();
  const scroller = useRef<HTMLDivElement>(null);
  const id = shown?.id;

  // A new pane starts at its top; changes inside a pane keep the reader's place.
  useLayoutEffect(() => {
    if (scroller.current) scroller.current.scrollTop = 0;
  }, [id]);

  if (!shown) return null;
  const Body = PANE_BODIES[shown.id];
  return (
    <div ref={scroller} id={SETTINGS_PANE_ID} className="h-full overflow-y-auto">
      <div className="drag h-6" />
      <section aria-labelledby={TITLE_ID} className="mx-12 flex max-w-[640px] flex-col gap-10 pb-16">
        <header className="flex flex-col gap-2">
          <h2 id={TITLE_ID} className="font-display text-title font-semibold text-fg">
            {shown.label}
          </h2>
          {shown.description && <p className="text-body text-fg-3">{shown.description}</p>}
        </header>
        <SettingsStyleContext.Provider value="settings">
          {/* Keyed by pane: a pane's unsent text and armed buttons go when another is chosen. */}
          <Body key={shown.id} />
        </SettingsStyleContext.Provider>
      </section>
    </div>
  );
}
