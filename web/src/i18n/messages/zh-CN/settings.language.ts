import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: '语言',
    hint: '只影响启动器本身的文字。项目名称、简介、备注和构建日志会保持作者撰写时的原样。',
    system: '系统（{name}）',
  },
};
