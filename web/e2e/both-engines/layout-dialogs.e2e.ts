import { serveInEngine } from '../engine/served';
import { describeLayout } from './layout-run';
import { DIALOGS } from './views';

// Every dialog: its body as high as its content, up to the panel's room, and its main control reachable.
describeLayout(serveInEngine(), 'dialog', DIALOGS);
