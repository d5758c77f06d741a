import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: 'این را در GitHub گزارش کنید. issue با لاگ پرشده باز می‌شود. نام‌ها و پوشه‌ها حذف می‌شوند، اما پیش از ارسال آن را بخوانید: تا شما ارسال نکنید چیزی فرستاده نمی‌شود.',
    to: 'گزارش به {name}',
    copy: 'کپی گزارش',
    copied: 'گزارش کپی شد',
    opened: 'issue با انتهای لاگ باز شد. گزارش کامل در کلیپ‌بورد شماست: اگر کمک می‌کند آن را در issue بچسبانید.',
  },
};
