import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: 'Diese Sitzung mit anderen Spielern teilen?',
    body: '{name}: Dein Bericht steht im Tab „Aktivität“. Teilen öffnet ein öffentliches GitHub-Issue, das du vorher lesen kannst.',
    never: 'Nie fragen',
    neverDone: 'Du wirst nicht mehr gefragt. Jede Sitzung lässt sich über ihren Bericht teilen.',
    share: 'Diese Sitzung teilen…',
  },
};
