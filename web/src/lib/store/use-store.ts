import { createLauncherStore } from './create-store';

/** The page's one store: the latest snapshot and a few view preferences. */
export const useStore = createLauncherStore();
