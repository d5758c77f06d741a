import { bench } from './bench';
import { common } from './common';
import { dialogs } from './dialogs';
import { format } from './format';
import { legal } from './legal';
import { library } from './library';
import { settings } from './settings';
import { shell } from './shell';
import { shellLate } from './shell.late';

/**
 * The English table: the source every other language's table follows. One module per
 * family; a family whose keys come from several areas merges its `<family>.<area>.ts` files.
 */
export const en = {
  common,
  bench,
  dialogs,
  format,
  legal,
  library,
  settings,
  shell: { ...shell, ...shellLate },
};
