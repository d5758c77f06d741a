import { settingsAppearance } from './settings.appearance';
import { settingsLanguage } from './settings.language';
import { settingsUpdates } from './settings.updates';

/**
 * The `settings` family. Each area keeps its keys in its own `settings.<area>.ts` file;
 * this is where they meet.
 */
export const settings = {
  ...settingsAppearance,
  ...settingsLanguage,
  ...settingsUpdates,
};
