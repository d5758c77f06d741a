import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: '通知',
  closeNotice: '關閉通知',
  skipToPlay: '跳到「開始遊戲」',
  nav: {
    label: '頁面',
    builds: '建置',
    mods: '模組',
    settings: '設定',
  },
  window: {
    minimise: '最小化',
    maximise: '最大化',
    restore: '還原',
  },
  unlocked: '已解鎖新外觀。可在「設定」的「外觀」中找到。',
  command: {
    title: '終端機中的命令正在變更 Kelvoranth 的資料',
    body:
      '在它結束前，此視窗不做任何變更：安裝、更新、開始遊戲和更換資料夾都會等待。你在設定中的變更會保留。',
    log: '命令的最後幾行',
    wait: '正在等待終端機中的命令結束',
  },
  update: {
    out: 'Kelvoranth {tag} 已推出',
    outHint: '立即更新，或稍後從側邊欄更新。',
    notes: '更新說明',
    downloading: '正在下載 {tag}',
    ready: '{tag} 已準備就緒',
    restart: '立即重新啟動',
    failed: '無法更新至 {tag}',
    page: '下載頁面',
    limited: 'GitHub 目前正在限制來自你網路的要求。請在 {time} 之後再試一次，或從發行頁面下載更新。',
    preparing: '正在準備更新…',
    fetching: '正在下載更新…',
    installing: '正在安裝更新…',
    restarting: '正在重新啟動…',
    unfinished: '更新未完成',
    progress: '{got} / {total}',
    notNow: '暫時不要',
  },
};
