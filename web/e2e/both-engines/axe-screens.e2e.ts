import { serveInEngine } from '../engine/served';
import { describeAxe } from './axe-run';
import { SCREENS } from './views';

// Every screen and settings pane, as axe reads it.
describeAxe(serveInEngine(), 'screen', SCREENS);
