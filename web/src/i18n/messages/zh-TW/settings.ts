import { settingsAppearance } from './settings.appearance';
import { settingsDeveloper } from './settings.developer';
import { settingsGeneral } from './settings.general';
import { settingsGraphics } from './settings.graphics';
import { settingsLanguage } from './settings.language';
import { settingsLaunch } from './settings.launch';
import { settingsUpdates } from './settings.updates';

// The settings family: its areas, as in the English table.
export const settings = {
  ...settingsAppearance,
  ...settingsLanguage,
  ...settingsUpdates,
  ...settingsGeneral,
  ...settingsLaunch,
  ...settingsGraphics,
  ...settingsDeveloper,
};
