import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'هرگز برای اشتراک‌گذاری جلسه‌ها نپرس',
    neverAskHint:
      'وقتی جلسه‌ای تمام می‌شود، Kelvoranth می‌تواند بپرسد که آن را به اشتراک بگذارد یا نه. اشتراک‌گذاری همیشه با کلیک خود شما روی گزارش یک جلسه انجام می‌شود؛ هیچ چیزی خودبه‌خود فرستاده نمی‌شود.',
  },
};
