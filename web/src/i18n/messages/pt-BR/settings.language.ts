import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'Idioma',
    hint: 'Os textos do próprio launcher. Nomes, resumos e notas dos projetos e registros de build ficam como os autores escreveram.',
    system: 'Sistema ({name})',
  },
};
