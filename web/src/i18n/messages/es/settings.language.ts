import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'Idioma',
    hint: 'Los textos propios del launcher. Los nombres, resúmenes y notas de los proyectos y los registros de compilación se quedan tal como los escribieron sus autores.',
    system: 'Sistema ({name})',
  },
};
