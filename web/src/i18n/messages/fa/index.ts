import type { Translation } from '../../catalog';
import { bench } from './bench';
import { common } from './common';
import { dialogs } from './dialogs';
import { format } from './format';
import { legal } from './legal';
import { library } from './library';
import { settings } from './settings';
import { shell } from './shell';
import { shellLate } from './shell.late';

/** The fa table, loaded when the page first shows this language. */
const table: Translation = { common, bench, dialogs, format, legal, library, settings, shell: { ...shell, ...shellLate } };
export default table;
