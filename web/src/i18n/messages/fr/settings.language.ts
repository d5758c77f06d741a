import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'Langue',
    hint: "Les textes propres au lanceur. Les noms, résumés et remarques des projets ainsi que les journaux de build restent tels que leurs auteurs les ont écrits.",
    system: 'Système ({name})',
  },
};
