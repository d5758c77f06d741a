import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: 'Compartilhar esta sessão com outros jogadores?',
    body: '{name}: seu relatório está na aba Atividade. Compartilhar abre uma issue pública no GitHub que você pode ler antes.',
    never: 'Não perguntar de novo',
    neverDone: 'Não vamos perguntar de novo. Compartilhe qualquer sessão pelo relatório dela.',
    share: 'Compartilhar esta sessão…',
  },
};
