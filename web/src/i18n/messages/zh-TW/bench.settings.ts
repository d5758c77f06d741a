import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: '不要詢問是否分享遊玩場次',
    neverAskHint:
      '場次結束時，Kelvoranth 可以詢問你是否要分享。分享一律需要你在場次報告上點按；不會自動傳送任何內容。',
  },
};
