import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'Sprache',
    hint: 'Die eigenen Texte des Launchers. Projektnamen, Zusammenfassungen, Notizen und Build-Protokolle bleiben so, wie ihre Autoren sie geschrieben haben.',
    system: 'Systemsprache ({name})',
  },
};
