import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'Nie fragen, ob Sitzungen geteilt werden sollen',
    neverAskHint:
      'Wenn eine Sitzung endet, kann Kelvoranth fragen, ob du sie teilen willst. Geteilt wird immer nur per Klick im Bericht einer Sitzung; von selbst wird nichts gesendet.',
  },
};
