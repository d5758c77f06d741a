import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: '你的設定未儲存',
    body: '你的變更僅在此視窗中有效；下次變更時會再次嘗試儲存。',
  },
  offline: {
    title: '{drives} 未連接。',
    body: '你的{folders}在這個磁碟機上。使用它們的安裝、更新、開始遊戲和存檔將無法運作，直到你重新接上磁碟機或選擇其他資料夾。',
    change: '變更資料夾',
    folders: {
      install: '安裝資料夾',
      cache: '著色器快取資料夾',
      saves: '存檔資料夾',
      game: '遊戲檔案',
    },
  },
  bulk: {
    toolbar: '已選取的專案',
    picked: { other: '已選取 {count} 個' },
    clear: '清除選取',
    favoriteAll: '全部加入最愛',
    unfavoriteAll: '全部從最愛中移除',
    watchAll: '全部追蹤',
    unwatchAll: '全部停止追蹤',
    finished: '已完成：{done} / {total}',
    failed: '{name}：失敗，請查看其記錄',
    notStarted: '{name}：{reason}',
    stopRest: '停止仍在等待的項目',
    moveUp: '上移',
    moveDown: '下移',
    remove: '從佇列中移除',
    pick: '選取',
    unpick: '取消選取',
    kinds: {
      install: { label: '安裝', menu: '安裝選取的專案（{count}）', running: '正在安裝 {at} / {total}' },
      update: { label: '更新', menu: '更新選取的專案（{count}）', running: '正在更新 {at} / {total}' },
      warm: { label: '預熱著色器', menu: '預熱著色器（{count}）', running: '正在預熱 {at} / {total}' },
      uninstall: { label: '解除安裝', menu: '解除安裝選取的專案（{count}）', running: '正在解除安裝 {at} / {total}' },
    },
  },
};
