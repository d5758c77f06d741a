import { MainRoot } from '@/features/frame/main-root';
import { UpdaterRoot } from '@/features/frame/updater-root';
import { LocaleDirection } from '@/i18n';
import { windowLabel } from '@/lib/bridge';

/** The page's root: the updater window gets its own page, every other window the main frame. */
export function App() {
  return <LocaleDirection>{windowLabel() === 'updater' ? <UpdaterRoot /> : <MainRoot />}</LocaleDirection>;
}
