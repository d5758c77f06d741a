import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: '更新',
    version: '版本 {version}',
    available: '{tag} 已推出',
    ready: '更新已就緒',
    checking: '正在檢查更新…',
    downloading: '正在下載並驗證…',
    failed: '檢查更新失敗',
    current: '已是最新版本',
    install: '更新並重新啟動',
    restart: '立即重新啟動',
    check: '立即檢查',
    notes: '版本資訊',
    warn: '更新專案前先提醒',
    warnHint: '顯示更新會取代哪些內容，並提示先前的建置可以還原一次。',
  },
};
