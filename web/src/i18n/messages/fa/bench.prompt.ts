import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: 'این جلسه با بازیکنان دیگر به اشتراک گذاشته شود؟',
    body: '{name}: گزارش شما در زبانهٔ «فعالیت» است. اشتراک‌گذاری یک issue عمومی در GitHub باز می‌کند که اول می‌توانید آن را بخوانید.',
    never: 'دیگر نپرس',
    neverDone: 'دیگر از شما پرسیده نمی‌شود. هر جلسه را می‌توانید از گزارش خودش به اشتراک بگذارید.',
    share: 'اشتراک‌گذاری این جلسه…',
  },
};
