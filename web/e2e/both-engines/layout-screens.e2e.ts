import { serveInEngine } from '../engine/served';
import { describeLayout } from './layout-run';
import { SCREENS } from './views';

// Every screen and settings pane, as axe reads it: its scrolled areas as high as their room, and its main control reachable.
describeLayout(serveInEngine(), 'screen', SCREENS);
