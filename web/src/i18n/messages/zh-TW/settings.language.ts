import type { TableShape } from '../../catalog';
import type { settingsLanguage as english } from '../en/settings.language';

export const settingsLanguage: TableShape<typeof english> = {
  language: {
    label: '語言',
    hint: '只影響啟動器本身的文字。專案名稱、摘要、備註和建置記錄會保持作者撰寫時的原樣。',
    system: '系統（{name}）',
  },
};
