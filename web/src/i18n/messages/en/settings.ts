import { settingsAppearance } from './settings.appearance';
import { settingsDeveloper } from './settings.developer';
import { settingsGeneral } from './settings.general';
import { settingsGraphics } from './settings.graphics';
import { settingsLanguage } from './settings.language';
import { settingsLaunch } from './settings.launch';
import { settingsUpdates } from './settings.updates';

/**
 * The `settings` family. Each area keeps its keys in its own `settings.<area>.ts` file;
 * this is where they meet.
 */
export const settings = {
  ...settingsAppearance,
  ...settingsLanguage,
  ...settingsUpdates,
  ...settingsGeneral,
  ...settingsLaunch,
  ...settingsGraphics,
  ...settingsDeveloper,
};
