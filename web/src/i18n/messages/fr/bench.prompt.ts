import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: 'Partager cette session avec les autres joueurs ?',
    body: "{name} : votre rapport est dans l'onglet Activité. Partager ouvre une issue GitHub publique que vous pouvez lire d'abord.",
    never: 'Ne jamais demander',
    neverDone: "Cette question ne vous sera plus posée. Partagez n'importe quelle session depuis son rapport.",
    share: 'Partager cette session…',
  },
};
