import type { TableShape } from '../../catalog';
import type { libraryReport as english } from '../en/library.report';

export const libraryReport: TableShape<typeof english> = {
  report: {
    text: '将此问题报告到 GitHub。议题打开时会附上日志。名称和文件夹已被移除，但提交前请先阅读：在你提交之前不会发送任何内容。',
    to: '报告给 {name}',
    copy: '复制报告',
    copied: '报告已复制',
    opened: '议题已打开，并附上了日志的末尾。完整报告在你的剪贴板中：如有帮助，请粘贴到议题中。',
  },
};
