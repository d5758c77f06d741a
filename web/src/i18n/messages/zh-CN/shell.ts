import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: '通知',
  closeNotice: '关闭通知',
  skipToPlay: '跳到“开始游戏”',
  nav: {
    label: '页面',
    builds: '构建',
    mods: '模组',
    settings: '设置',
  },
  window: {
    minimise: '最小化',
    maximise: '最大化',
    restore: '还原',
  },
  unlocked: '已解锁新外观。可在“设置”的“外观”中找到。',
  command: {
    title: '终端中的命令正在更改 Kelvoranth 的数据',
    body:
      '在它结束前，此窗口不做任何更改：安装、更新、开始游戏和更换文件夹都会等待。你在设置中的更改会保留。',
    log: '命令的最后几行',
    wait: '正在等待终端中的命令结束',
  },
  update: {
    out: 'Kelvoranth {tag} 已发布',
    outHint: '立即更新，或稍后从侧边栏更新。',
    notes: '更新说明',
    downloading: '正在下载 {tag}',
    ready: '{tag} 已就绪',
    restart: '立即重启',
    failed: '无法更新到 {tag}',
    page: '下载页面',
    limited: 'GitHub 目前正在限制来自你网络的请求。请在 {time} 之后重试，或从发布页面下载更新。',
    preparing: '正在准备更新…',
    fetching: '正在下载更新…',
    installing: '正在安装更新…',
    restarting: '正在重启…',
    unfinished: '更新未完成',
    progress: '{got} / {total}',
    notNow: '暂不',
  },
};
