import { benchPrompt } from './bench.prompt';
import { benchReport } from './bench.report';
import { benchSettings } from './bench.settings';
import { benchShare } from './bench.share';
import { benchUnits } from './bench.units';

/**
 * The `bench` family: the figures' units, the share prompt, the play report, the share dialog
 * and its setting, each in its own `bench.<area>.ts` file with the words of the code it loads with.
 */
export const bench = { ...benchUnits, ...benchPrompt, ...benchReport, ...benchShare, ...benchSettings };
