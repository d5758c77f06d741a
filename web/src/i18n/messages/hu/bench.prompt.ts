import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: 'Megosztod ezt a játékmenetet a többi játékossal?',
    body: '{name}: a jelentésed a Tevékenység lapon van. A megosztás egy nyilvános GitHub-hibajegyet nyit, amelyet előbb elolvashatsz.',
    never: 'Ne kérdezzen többé',
    neverDone: 'Többé nem kérdezünk rá. Bármelyik játékmenetet megoszthatod a jelentéséből.',
    share: 'Játékmenet megosztása…',
  },
};
