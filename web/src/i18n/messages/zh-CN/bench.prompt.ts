import type { TableShape } from '../../catalog';
import type { benchPrompt as english } from '../en/bench.prompt';

export const benchPrompt: TableShape<typeof english> = {
  prompt: {
    title: '与其他玩家分享这个会话？',
    body: '{name}：你的报告在“活动”标签页中。分享会打开一个公开的 GitHub 议题，你可以先阅读内容。',
    never: '不再询问',
    neverDone: '不会再询问你。你可以从任何会话的报告中分享它。',
    share: '分享这个会话…',
  },
};
