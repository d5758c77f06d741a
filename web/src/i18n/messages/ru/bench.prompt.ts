import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: 'Поделиться сессией с другими игроками?',
    body: '{name}: отчёт — на вкладке «Активность». При отправке открывается публичная заявка на GitHub, которую можно сначала прочитать.',
    never: 'Больше не спрашивать',
    neverDone: 'Больше спрашивать не будем. Поделиться любой сессией можно из её отчёта.',
    share: 'Поделиться сессией…',
  },
};
