import { serveInEngine } from '../engine/served';
import { describeLayout } from './layout-run';
import { DIALOGS } from './views';

// Every dialog, over the page that opened it, as axe reads it: its body as high as its content, up to the panel's room, and its main control reachable.
describeLayout(serveInEngine(), 'dialog', DIALOGS);
