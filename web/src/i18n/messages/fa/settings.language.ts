import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: 'زبان',
    hint: 'فقط متن‌های خود لانچر. نام پروژه‌ها، خلاصه‌ها، یادداشت‌ها و لاگ‌های ساخت همان‌طور می‌مانند که سازندگانشان نوشته‌اند.',
    system: 'سیستم ({name})',
  },
};
