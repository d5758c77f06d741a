import { Suspense, useEffect } from 'react';
import { useT } from '@/i18n';
import { useStore } from '@/lib/store';
import type { ProjectRow } from '@/lib/types/view';
import { TAB_BODIES, preloadTabBodies, type TabId } from './tab-bodies';
import { TabStrip, asTab } from './tab-strip';

const HIDDEN_IN_SCREENSHOTS = new Set<TabId>(['launch', 'notes', 'activity', 'changes']);

/** The details panel's tab strip and the picked tab's body, below the hero (late-details.ts). */
export function DetailsPanel({ row, screenshot, busy }: { row: ProjectRow; screenshot: boolean; busy: boolean }) {
  useEffect(() => {
    // After the first screen's frame, not before it.
    const timer = setTimeout(preloadTabBodies, 0);
    return () => clearTimeout(timer);
  }, []);
  return (
    <>
      {/* The tabs stay in reach once the panel scrolls up: they stick just below the window's drag
          band (its top 80 px, the window buttons and the page names), never under it, where a
          click would move the window and a double click would maximise it. Their ground spans
          the panel's width, so what scrolls beneath them does not show through. */}
      <div data-testid="tab-strip-bar" className="sticky top-20 z-[5] -mx-14 bg-page px-14">
        <TabStrip busy={busy} />
      </div>
      <TabPanel row={row} screenshot={screenshot} />
    </>
  );
}

function TabPanel({ row, screenshot }: { row: ProjectRow; screenshot: boolean }) {
  const t = useT();
  const tab = asTab(useStore((s) => s.tab));
  const Body = TAB_BODIES[tab];
  return (
    // A new key for each project and tab, so the panel rises in again on every change.
    <div
      key={`${row.repo}:${tab}`}
      id="library-tab-panel"
      role="tabpanel"
      aria-labelledby={`library-tab-${tab}`}
      className="animate-rise-in pt-6"
    >
      {screenshot && HIDDEN_IN_SCREENSHOTS.has(tab) ? (
        <p className="text-fg-3">{t('library.tabs.hidden')}</p>
      ) : Body ? (
        <Suspense fallback={null}>
          <Body row={row} />
        </Suspense>
      ) : null}
    </div>
  );
}
