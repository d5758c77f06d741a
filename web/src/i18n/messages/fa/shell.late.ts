import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: 'تنظیمات شما ذخیره نشد',
    body: 'تغییرات شما فقط در این پنجره برقرار است؛ با تغییر بعدی شما دوباره ذخیره می‌شود.',
  },
  offline: {
    title: '{drives} وصل نیست.',
    body: '{folders} شما روی آن است. نصب، به‌روزرسانی، بازی و ذخیره‌هایی که از آن استفاده می‌کنند تا وقتی دوباره وصلش کنید یا پوشه‌های دیگری انتخاب کنید کار نمی‌کنند.',
    change: 'تغییر پوشه‌ها',
    folders: {
      install: 'پوشهٔ نصب',
      cache: 'پوشهٔ کش شیدر',
      saves: 'پوشهٔ ذخیره‌ها',
      game: 'فایل‌های بازی',
    },
  },
  bulk: {
    toolbar: 'پروژه‌های انتخاب‌شده',
    picked: { one: '{count} مورد انتخاب‌شده', other: '{count} مورد انتخاب‌شده' },
    clear: 'پاک کردن انتخاب',
    favoriteAll: 'افزودن همه به علاقه‌مندی‌ها',
    unfavoriteAll: 'برداشتن همه از علاقه‌مندی‌ها',
    watchAll: 'دنبال کردن همه',
    unwatchAll: 'توقف دنبال کردن همه',
    finished: 'تمام شد: {done} از {total}',
    failed: '{name}: ناموفق بود، لاگ آن را ببینید',
    notStarted: '{name}: {reason}',
    stopRest: 'توقف موارد در انتظار',
    moveUp: 'انتقال به بالا',
    moveDown: 'انتقال به پایین',
    remove: 'برداشتن از صف',
    pick: 'انتخاب',
    unpick: 'لغو انتخاب',
    kinds: {
      install: { label: 'نصب', menu: 'نصب انتخاب‌شده‌ها ({count})', running: 'در حال نصب {at} از {total}' },
      update: { label: 'به‌روزرسانی', menu: 'به‌روزرسانی انتخاب‌شده‌ها ({count})', running: 'در حال به‌روزرسانی {at} از {total}' },
      warm: { label: 'آماده‌سازی شیدرها', menu: 'آماده‌سازی شیدرها ({count})', running: 'در حال آماده‌سازی {at} از {total}' },
      uninstall: { label: 'حذف نصب', menu: 'حذف نصب انتخاب‌شده‌ها ({count})', running: 'در حال حذف نصب {at} از {total}' },
    },
  },
};
