import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'افزودن به علاقه‌مندی‌ها',
    unfavorite: 'برداشتن از علاقه‌مندی‌ها',
    watch: 'دنبال کردن',
    unwatch: 'توقف دنبال کردن',
    checkUpdates: 'بررسی به‌روزرسانی‌ها',
    devRun: 'اجرا در کنسول',
    warm: 'آماده‌سازی شیدرها',
    reinstall: 'نصب دوباره',
    showInFolder: 'نمایش در پوشه',
    copyLink: 'کپی پیوند',
    linkCopied: 'پیوند کپی شد',
    uninstall: 'حذف نصب…',
    remove: 'برداشتن از کتابخانه',
    removed: 'از کتابخانهٔ شما برداشته شد',
    openOwnLauncher: 'باز کردن {name}',
    getOwnLauncher: 'دریافت و باز کردن {name}',
  },
  updateDialog: {
    title: 'این پروژه به‌روزرسانی شود؟',
    description:
      'به‌روزرسانی جای این بیلد را می‌گیرد. بیلد قبلی نگه داشته می‌شود تا بتوانید یک بار آن را بازگردانید، اما کد منبع پروژه جایگزین می‌شود. تغییرات کامیت‌نشده در پوشهٔ پروژه پیش از به‌روزرسانی به‌صورت یک فایل پچ در پوشهٔ patches برنامهٔ Kelvoranth ذخیره می‌شوند. ساخت چند دقیقه طول می‌کشد. به ذخیره‌های شما دست زده نمی‌شود.',
    dontShow: 'دیگر نشان داده نشود',
  },
};
