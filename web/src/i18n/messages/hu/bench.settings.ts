import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'Ne kérdezzen rá a játékmenetek megosztására',
    neverAskHint:
      'Egy játékmenet végén a Kelvoranth megkérdezheti, megosztod-e. A megosztás mindig a te kattintásod egy játékmenet jelentésén; magától semmi sem kerül elküldésre.',
  },
};
