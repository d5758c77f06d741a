import { serveInEngine } from '../engine/served';
import { describeAxe } from './axe-run';
import { DIALOGS } from './views';

// Every dialog, over the page that opened it, as axe reads it.
describeAxe(serveInEngine(), 'dialog', DIALOGS);
