import { libraryActivity } from './library.activity';
import { libraryHero } from './library.hero';
import { libraryList } from './library.list';
import { libraryTabs } from './library.tabs';

/**
 * The `library` family. Each area keeps its keys in its own `library.<area>.ts` file
 * (their top-level keys never overlap); this is where they meet.
 */
export const library = {
  ...libraryList,
  ...libraryHero,
  ...libraryTabs,
  ...libraryActivity,
};
