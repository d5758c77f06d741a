import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'مادها',
    description: 'مادهایی برای بیلدهای شما، از کاتالوگ جامعه.',
    refresh: 'بررسی مادهای تازه',
    loading: 'در حال بارگیری مادها',
    offline: {
      title: 'مادها بارگیری نشدند',
      body: 'اتصال خود را بررسی کنید و دوباره تلاش کنید.',
    },
    newer: {
      title: 'این کاتالوگ به نسخهٔ تازه‌تری از Kelvoranth نیاز دارد',
      body: 'برای دیدن مادهای آن، لانچر را در تنظیمات به‌روزرسانی کنید.',
    },
    stale: 'کاتالوگ در دسترس نبود. فهرست مربوط به {date} نمایش داده می‌شود.',
    contribute: 'مادی ساخته‌اید؟ آن را به کاتالوگ اضافه کنید',
    empty: {
      title: 'هنوز مادی نیست',
      body: 'وقتی سازندگان مادی به کاتالوگ اضافه کنند، اینجا نمایش داده می‌شود.',
      worksWith: 'بیلدهایی که ماد بارگیری می‌کنند',
    },
    kinds: {
      quastelDll: 'DLL برای Quastel',
      hostDll: 'DLL میزبان',
      plintharPlugin: 'پلاگین Plinthar',
      osmerel: 'ماد Osmerel',
      calvora: 'ماد Calvora',
      looseFiles: 'فایل‌های جداگانه',
      streamReplace: 'جایگزینی فایل‌های استریم',
      tool: 'ابزار',
      framework: 'فریم‌ورک',
      patch: 'پچ',
      menu: 'منو',
      utility: 'ابزار کمکی',
      vehicle: 'وسیلهٔ نقلیه',
      map: 'نقشه',
      graphics: 'گرافیک',
      audio: 'صدا',
      weapon: 'سلاح',
      character: 'شخصیت',
    },
    card: {
      by: 'ساختهٔ {authors}',
      installed: 'در پوشهٔ مادهای شما',
      needs: 'نیاز به {mods}',
      worksWith: 'سازگار با',
      noBuild: 'هنوز هیچ بیلدی آن را بارگیری نمی‌کند',
      grade: 'درجهٔ {grade}',
      gradeHint:
        'از کاتالوگ ماد جامعه. A تا D نشان می‌دهد چقدر می‌توان آن را بررسی کرد (مخزن فعال، هش‌های منتشرشده، مجوز)، نه اینکه امن است یا نه.',
      source: 'ساخت از کد منبع',
      open: 'باز کردن صفحه',
      yourBuild: 'روی این رایانه نصب است',
    },
  },
};
