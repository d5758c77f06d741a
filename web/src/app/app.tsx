import { lazy, Suspense } from 'react';
import { MotionFeatures } from '@/components/ui/motion-features';
import { MainRoot } from './main-root';
import { LibraryScreen } from '@/features/library/screen/library-screen';
import { SidebarList } from '@/features/library/list/sidebar-list';
import { useStore } from '@/lib/store';
import { LocaleDirection, loadWords } from '@/i18n';
import { windowLabel } from '@/lib/bridge';

// The library is the first screen; the others, and the updater window's own page, load the
// first time they are shown, so the page's start reads only what the library needs.
// Each waits for its words with its code, so its first frame is already in the player's language.
const ModsScreen = lazy(() =>
  Promise.all([import('@/features/mods/mods-screen'), loadWords('mods')]).then(([module]) => ({ default: module.ModsScreen })),
);
const SettingsScreen = lazy(() =>
  Promise.all([
    import('@/features/settings/screen/settings-screen'),
    loadWords('settings'),
    // The graphics pane shares the graphics tab's choices; the developer pane asks for consent.
    loadWords('tabs'),
    loadWords('legal'),
    // The language picker.
    loadWords('late'),
  ]).then(([module]) => ({ default: module.SettingsScreen })),
);
const UpdaterRoot = lazy(() =>
  Promise.all([import('./updater-root'), loadWords('settings')]).then(([module]) => ({ default: module.UpdaterRoot })),
);

/** The page's root: the updater window gets its own page, every other window the main frame. */
export function App() {
  return (
    <LocaleDirection>
      <MotionFeatures>
        {windowLabel() === 'updater' ? (
          <Suspense fallback={null}>
            <UpdaterRoot />
          </Suspense>
        ) : (
          <MainWindow />
        )}
      </MotionFeatures>
    </LocaleDirection>
  );
}

/** The main window's screens inside the frame: the library's list in the sidebar, its screen in the main area. */
function MainWindow() {
  const view = useStore((s) => s.view);
  const screens = { library: <LibraryScreen />, mods: <ModsScreen />, settings: <SettingsScreen /> };
  // While a screen's code loads, the main area stays empty under its frame.
  return <MainRoot sidebar={<SidebarList />} screen={<Suspense fallback={null}>{screens[view]}</Suspense>} />;
}
