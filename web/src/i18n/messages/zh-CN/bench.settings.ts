import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: '不再询问是否分享游戏会话',
    neverAskHint:
      '会话结束时，Kelvoranth 可以询问你是否要分享。分享始终需要你在会话报告上点击；不会自动发送任何内容。',
  },
};
