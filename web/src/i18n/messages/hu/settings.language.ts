import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'Nyelv',
    hint: 'A launcher saját szövegei. A projektek nevei, összefoglalói, jegyzetei és fordítási naplói úgy maradnak, ahogy a szerzőik írták.',
    system: 'Rendszer ({name})',
  },
};
