import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'اعلان‌ها',
  closeNotice: 'بستن اعلان',
  skipToPlay: 'رفتن به دکمهٔ بازی',
  nav: {
    label: 'صفحه‌ها',
    builds: 'بیلدها',
    mods: 'مادها',
    settings: 'تنظیمات',
  },
  window: {
    minimise: 'کوچک‌سازی',
    maximise: 'بزرگ‌سازی',
    restore: 'بازگردانی',
  },
  unlocked: 'پوستهٔ تازه‌ای باز شد. آن را در تنظیمات، بخش ظاهر پیدا کنید.',
  command: {
    title: 'یک فرمان در ترمینال در حال تغییر داده‌های Kelvoranth است',
    body:
      'این پنجره تا پایان آن چیزی را تغییر نمی‌دهد: نصب، به‌روزرسانی، اجرا و تغییر پوشه‌ها منتظر می‌مانند. آنچه در تنظیمات تغییر می‌دهید حفظ می‌شود.',
    log: 'آخرین خطوط فرمان',
    wait: 'در انتظار پایان فرمان در ترمینال',
  },
  update: {
    out: 'نسخهٔ {tag} از Kelvoranth منتشر شد',
    outHint: 'همین حالا به‌روزرسانی کنید، یا بعداً از نوار کناری.',
    notes: 'یادداشت‌ها',
    downloading: 'در حال دانلود {tag}',
    ready: '{tag} آماده است',
    restart: 'راه‌اندازی دوباره',
    failed: 'به‌روزرسانی به {tag} انجام نشد',
    page: 'صفحهٔ دانلود',
    limited:
      'GitHub فعلاً درخواست‌های شبکهٔ شما را محدود کرده است. بعد از {time} دوباره تلاش کنید، یا به‌روزرسانی را از صفحهٔ انتشارها دانلود کنید.',
    preparing: 'در حال آماده‌سازی به‌روزرسانی…',
    fetching: 'در حال دانلود به‌روزرسانی…',
    installing: 'در حال نصب به‌روزرسانی…',
    restarting: 'در حال راه‌اندازی دوباره…',
    unfinished: 'به‌روزرسانی کامل نشد',
    progress: '{got} از {total}',
    notNow: 'حالا نه',
  },
};
