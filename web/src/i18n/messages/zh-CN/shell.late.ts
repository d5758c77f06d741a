import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: '你的设置未保存',
    body: '你的更改仅在此窗口中有效；下次更改时会再次尝试保存。',
  },
  offline: {
    title: '{drives} 未连接。',
    body: '你的{folders}在该驱动器上。使用它们的安装、更新、开始游戏和存档将无法工作，直到你重新插入驱动器或选择其他文件夹。',
    change: '更改文件夹',
    folders: {
      install: '安装文件夹',
      cache: '着色器缓存文件夹',
      saves: '存档文件夹',
      game: '游戏文件',
    },
  },
  bulk: {
    toolbar: '已选项目',
    picked: { other: '已选择 {count} 个' },
    clear: '清除选择',
    favoriteAll: '全部添加到收藏',
    unfavoriteAll: '全部从收藏中移除',
    watchAll: '全部关注',
    unwatchAll: '全部取消关注',
    finished: '已完成：{done} / {total}',
    failed: '{name}：失败，请查看其日志',
    notStarted: '{name}：{reason}',
    stopRest: '停止仍在等待的项目',
    moveUp: '上移',
    moveDown: '下移',
    remove: '从队列中移除',
    pick: '选择',
    unpick: '取消选择',
    kinds: {
      install: { label: '安装', menu: '安装所选项目（{count}）', running: '正在安装 {at} / {total}' },
      update: { label: '更新', menu: '更新所选项目（{count}）', running: '正在更新 {at} / {total}' },
      warm: { label: '预热着色器', menu: '预热着色器（{count}）', running: '正在预热 {at} / {total}' },
      uninstall: { label: '卸载', menu: '卸载所选项目（{count}）', running: '正在卸载 {at} / {total}' },
    },
  },
};
