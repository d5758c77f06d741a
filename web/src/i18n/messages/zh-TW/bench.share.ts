import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: '分享這個場次',
    intro: '會在 GitHub 上開啟一個已填入這個場次資料的新問題。在你於那裡按下「Submit」之前，不會傳送任何內容。',
    publicTitle: '這個問題是公開的，並與你的 GitHub 帳戶連結',
    publicBody:
      '任何人都能閱讀，旁邊會顯示你的 GitHub 名稱。結果需要累積多位玩家的資料才會發布，但這是為了可靠性，並不代表匿名。',
    contains: '包含的內容',
    items: {
      build: '專案，以及建置的提交或 ZIP 指紋（私人儲存庫只會以雜湊值呈現）',
      pc: '你的顯示卡、處理器、RAM 和顯示記憶體（以整數 GB 表示），以及作業系統和版本',
      cfg: '啟動器啟動建置時所用的設定',
      fps: '報告中顯示的幀率數據和區間',
      run: '場次時長、結束方式、記憶體尖峰用量、建置回報的內容，以及已知問題',
    },
    notIn: '不含名字、資料夾、序號或存檔。這台電腦上的名字和資料夾會在顯示任何內容之前移除。',
    payload: '完整文字',
    copy: '複製',
    copied: '已複製',
    hidden: '在螢幕截圖模式下隱藏',
    clipboardNote:
      '這段文字也會放到你的剪貼簿。這次內容太長，無法放進連結，因此請把它貼到表單的第一個欄位。',
    log: '同時儲存我的記錄以便附加',
    logOlder: '只會保留最近一個場次的記錄：每次開始遊戲都會取代它，因此這個場次的記錄已不存在。',
    logHint:
      '儲存這個場次記錄的最後 2,000 行，並移除名字和資料夾，讓你可以把它拖進問題中。',
    logSaved: '已儲存記錄。請把它拖進問題中：',
    open: '在 GitHub 上開啟',
    opened: '問題表單已在你的瀏覽器中開啟，文字也已放到你的剪貼簿。',
  },
};
