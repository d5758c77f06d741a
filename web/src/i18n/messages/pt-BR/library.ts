import { libraryActivity } from './library.activity';
import { libraryHero } from './library.hero';
import { libraryMods } from './library.mods';
import { libraryReport } from './library.report';
import { libraryTabs } from './library.tabs';

// The library family: its areas, as in the English table.
export const library = {
  ...libraryHero,
  ...libraryTabs,
  ...libraryActivity,
  ...libraryMods,
  ...libraryReport,
};
