import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: '要與其他玩家分享這個場次嗎？',
    body: '{name}：你的報告在「活動」分頁中。分享會開啟一個公開的 GitHub 問題，你可以先閱讀內容。',
    never: '不要再問',
    neverDone: '不會再詢問你。你可以從任何場次的報告中分享它。',
    share: '分享這個場次…',
  },
};
