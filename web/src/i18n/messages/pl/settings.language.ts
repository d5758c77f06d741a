import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'Język',
    hint: 'Język samego launchera. Nazwy projektów, opisy, notatki i dzienniki kompilacji pozostają takie, jak napisali je autorzy.',
    system: 'Systemowy ({name})',
  },
};
