import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: 'Udostępnić tę sesję innym graczom?',
    body: '{name}: raport jest na karcie Aktywność. Udostępnienie otwiera publiczne zgłoszenie na GitHubie, które możesz najpierw przeczytać.',
    never: 'Nie pytaj więcej',
    neverDone: 'Nie zapytamy ponownie. Każdą sesję możesz udostępnić z jej raportu.',
    share: 'Udostępnij tę sesję…',
  },
};
