import { common } from './common';
import { format } from './format';
import { settings } from './settings';
import { shell } from './shell';

/**
 * The English table: the source every other language's table follows. One module per
 * family; a family whose keys come from several areas merges its `<family>.<area>.ts` files.
 */
export const en = {
  common,
  format,
  settings,
  shell,
};
