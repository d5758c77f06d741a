import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'Nunca perguntar se quero compartilhar sessões',
    neverAskHint:
      'Quando uma sessão termina, o Kelvoranth pode perguntar se você quer compartilhá-la. Compartilhar é sempre um clique seu no relatório de uma sessão; nada é enviado sozinho.',
  },
};
