import { libraryActivity } from './library.activity';
import { libraryHero } from './library.hero';
import { libraryLate } from './library.late';
import { libraryMods } from './library.mods';
import { libraryReport } from './library.report';
import { libraryTabs } from './library.tabs';

/**
 * The `library` family. Each area keeps its keys in its own `library.<area>.ts` file
 * (their top-level keys never overlap); this is where they meet.
 */
export const library = {
  ...libraryHero,
  ...libraryLate,
  ...libraryTabs,
  ...libraryActivity,
  ...libraryMods,
  ...libraryReport,
};
