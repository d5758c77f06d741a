import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: '將這個問題回報到 GitHub。問題頁面開啟時會附上記錄。名稱和資料夾會被移除，但送出前請先閱讀：在你送出之前不會傳送任何內容。',
    to: '回報給 {name}',
    copy: '複製回報',
    copied: '已複製回報',
    opened: '問題頁面已開啟，並附上記錄的結尾。完整回報在你的剪貼簿中：如有幫助，請貼到問題中。',
  },
};
