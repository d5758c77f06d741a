import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'Dil',
    hint: 'Başlatıcının kendi metinleri. Proje adları, özetler, notlar ve derleme günlükleri yazarlarının yazdığı gibi kalır.',
    system: 'Sistem ({name})',
  },
};
