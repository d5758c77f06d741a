import { benchPrompt } from './bench.prompt';
import { benchReport } from './bench.report';
import { benchSettings } from './bench.settings';
import { benchShare } from './bench.share';
import { benchUnits } from './bench.units';

// The bench family: its areas, as in the English table.
export const bench = { ...benchUnits, ...benchPrompt, ...benchReport, ...benchShare, ...benchSettings };
