import { libraryActivity } from './library.activity';
import { libraryHero } from './library.hero';
import { libraryLate } from './library.late';
import { libraryMods } from './library.mods';
import { libraryReport } from './library.report';
import { libraryTabs } from './library.tabs';

// The library family: its areas, as in the English table.
export const library = {
  ...libraryHero,
  ...libraryLate,
  ...libraryTabs,
  ...libraryActivity,
  ...libraryMods,
  ...libraryReport,
};
