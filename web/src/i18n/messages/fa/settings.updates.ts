import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'به‌روزرسانی‌ها',
    version: 'نسخهٔ {version}',
    available: '{tag} منتشر شده است',
    ready: 'به‌روزرسانی آماده است',
    checking: 'در حال بررسی به‌روزرسانی‌ها…',
    downloading: 'در حال دانلود و تأیید…',
    failed: 'بررسی به‌روزرسانی ناموفق بود',
    current: 'نسخهٔ شما به‌روز است',
    install: 'به‌روزرسانی و راه‌اندازی دوباره',
    restart: 'همین حالا دوباره راه‌اندازی کن',
    check: 'همین حالا بررسی کن',
    notes: 'یادداشت‌های انتشار',
    warn: 'هشدار پیش از به‌روزرسانی پروژه',
    warnHint: 'نشان می‌دهد به‌روزرسانی جای چه چیزی را می‌گیرد و اینکه بیلد قبلی را می‌توان یک بار بازگرداند.',
  },
};
