import { MainRoot } from './main-root';
import { LibraryScreen } from '@/features/library/screen/library-screen';
import { ModsScreen } from '@/features/mods/mods-screen';
import { SettingsScreen } from '@/features/settings/screen/settings-screen';
import { SidebarList } from '@/features/library/list/sidebar-list';
import { useStore } from '@/lib/store';
import { UpdaterRoot } from './updater-root';
import { LocaleDirection } from '@/i18n';
import { windowLabel } from '@/lib/bridge';

/** The page's root: the updater window gets its own page, every other window the main frame. */
export function App() {
  return <LocaleDirection>{windowLabel() === 'updater' ? <UpdaterRoot /> : <MainWindow />}</LocaleDirection>;
}

/** The main window's screens inside the frame: the library's list in the sidebar, its screen in the main area. */
function MainWindow() {
  const view = useStore((s) => s.view);
  const screens = { library: <LibraryScreen />, mods: <ModsScreen />, settings: <SettingsScreen /> };
  return <MainRoot sidebar={<SidebarList />} screen={screens[view]} />;
}
