import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'Ne jamais proposer de partager les sessions',
    neverAskHint:
      "À la fin d'une session, Kelvoranth peut vous proposer de la partager. Le partage passe toujours par votre clic dans le rapport d'une session ; rien n'est envoyé tout seul.",
  },
};
