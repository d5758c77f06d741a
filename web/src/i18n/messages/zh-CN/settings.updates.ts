import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: '更新',
    version: '版本 {version}',
    available: '{tag} 已发布',
    ready: '更新已就绪',
    checking: '正在检查更新…',
    downloading: '正在下载并验证…',
    failed: '检查更新失败',
    current: '已是最新版本',
    install: '更新并重启',
    restart: '立即重启',
    check: '立即检查',
    notes: '发行说明',
    warn: '更新项目前先提醒',
    warnHint: '显示更新会替换哪些内容，并提示之前的构建可以恢复一次。',
  },
};
