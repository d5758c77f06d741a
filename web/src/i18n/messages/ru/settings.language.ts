import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'Язык',
    hint: 'Язык самого лаунчера. Названия проектов, описания, заметки и журналы сборки остаются такими, как их написали авторы.',
    system: 'Системный ({name})',
  },
};
