import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: '加入最愛',
    unfavorite: '從最愛中移除',
    watch: '追蹤',
    unwatch: '停止追蹤',
    checkUpdates: '檢查更新',
    devRun: '在主控台中執行',
    warm: '預熱著色器',
    reinstall: '重新安裝',
    showInFolder: '在資料夾中顯示',
    copyLink: '複製連結',
    linkCopied: '已複製連結',
    uninstall: '解除安裝…',
    remove: '從收藏庫中移除',
    removed: '已從你的收藏庫中移除',
    openOwnLauncher: '開啟 {name}',
    getOwnLauncher: '取得並開啟 {name}',
  },
  updateDialog: {
    title: '要更新這個專案嗎？',
    description:
      '更新會取代這個建置。先前的建置會保留，你可以還原一次，但專案的原始碼會被取代。更新前，專案資料夾中未提交的變更會儲存為修補檔，存放在 Kelvoranth 的修補檔資料夾中。建置需要幾分鐘。你的存檔不會受到影響。',
    dontShow: '不要再顯示',
  },
};
