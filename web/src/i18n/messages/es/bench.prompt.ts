import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: '¿Compartir esta sesión con otros jugadores?',
    body: '{name}: tu informe está en la pestaña Actividad. Al compartirlo se abre un issue público en GitHub que puedes leer antes.',
    never: 'No volver a preguntar',
    neverDone: 'No se te volverá a preguntar. Puedes compartir cualquier sesión desde su informe.',
    share: 'Compartir esta sesión…',
  },
};
