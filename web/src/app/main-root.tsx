import { useCallback, useEffect, type ReactNode } from 'react';
import { Toaster } from '@/lib/toast';
import { isRtlLocale, useLocale, useT } from '@/i18n';
import { detectPlatform, installDragRegions } from '@/lib/bridge';
import { cn } from '@/lib/utils/cn';
import { useBackendConnection, useStore } from '@/lib/store';
import { JobAnnouncer } from '@/features/library/list/job-announcer';
import { lateFrame } from './late-frame';
import { SkipLink } from './skip-link';
import { SidebarFrame } from './sidebar-frame';
import { TopNav } from './top-nav';
import { WindowControls } from './window-controls';

/** Toasts start below the window controls and the page names (28 + 52 px) with a small gap. */
const TOAST_TOP_PX = 88;

/** Whether the page draws its own window controls: not on macOS, where the system's serve. */
function useDrawsControls(): boolean {
  const platform = useStore((s) => s.snap?.brand.platform);
  return (platform ?? detectPlatform()) !== 'macos';
}

/**
 * The main window: the sidebar and the main area side by side. The row keeps the sidebar
 * on the left and the window controls on the right in every language; what is inside
 * each part follows the language's direction.
 */
export function MainRoot({ screen, sidebar }: { screen?: ReactNode; sidebar?: ReactNode }) {
  const t = useT();
  const locale = useLocale();
  useBackendConnection({ sendLanguages: true });
  useEffect(() => installDragRegions(), []);
  const snap = useStore((s) => s.snap);
  const view = useStore((s) => s.view);
  const run = useStore((s) => s.run);
  const update = useCallback(() => void run({ type: 'update_now' }), [run]);
  const drawsControls = useDrawsControls();
  const late = lateFrame.use();
  const dir = isRtlLocale(locale) ? 'rtl' : 'ltr';
  const side = (
    <div key="sidebar" dir={dir} className="contents">
      <SidebarFrame update={update}>{sidebar}</SidebarFrame>
    </div>
  );
  const main = (
    <main key="main" dir={dir} className="relative flex min-w-0 flex-1 flex-col" data-testid="main-area">
      <div className="pointer-events-none absolute inset-x-0 top-0 z-20">
        <div className="drag pointer-events-auto flex h-7 justify-end" dir="ltr">
          {drawsControls && <WindowControls />}
        </div>
        <div className="drag pointer-events-auto flex h-[52px] items-center justify-end pe-[53px]" dir="ltr">
          <TopNav />
        </div>
      </div>
      {view === 'library' ? (
        <div className="relative min-h-0 flex-1">{screen}</div>
      ) : (
        <div className="relative mt-20 min-h-0 flex-1 border-t border-line">{snap && screen}</div>
      )}
      {snap && late && <late.CommandNotice command={snap.command} />}
      {snap && late && <late.UnsavedNotice reason={snap.settings_unsaved} />}
      {snap && late && <late.OfflineNotice entries={snap.offline} />}
    </main>
  );
  return (
    <>
      <div dir={dir} className="contents">
        {snap && <SkipLink />}
      </div>
      {/* The row stays left to right (the sidebar on the left, the window controls on the right);
          the Tab order follows the reading order of the language: the sidebar first where text
          runs from the left, the main area first where it runs from the right. */}
      <div dir="ltr" className={cn('flex h-dvh w-full overflow-hidden bg-ground text-fg', dir === 'rtl' && 'flex-row-reverse')}>
        {dir === 'rtl' ? [main, side] : [side, main]}
      </div>
      {late && (
        <>
          <late.DialogHost />
          {snap && <late.ShareHost />}
          <late.SharePrompt />
          <late.JobEndToasts />
          <late.ReleaseAnnouncement updater={snap?.updater} update={update} />
        </>
      )}
      {/* Under the page names, clear of the hero's buttons at the bottom of a small window; each
          toast closes from the keyboard with its own button. */}
      <JobAnnouncer />
      <Toaster
        position="top-right"
        offset={{ top: TOAST_TOP_PX, right: 24 }}
        theme="dark"
        containerAriaLabel={t('shell.notifications')}
        toastOptions={{ closeButtonAriaLabel: t('shell.closeNotice') }}
      />
    </>
  );
}
