import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp: '新建置完成後的最初幾分鐘，著色器編譯期間可能會比較慢。第一次執行較慢本身並不算是錯誤。',
    nothing: '沒有正在執行的項目',
    fixTitle: '檢查每個已知問題，加以修正並驗證結果',
    clearCache: '清除著色器快取',
    clearCacheTitle: '刪除這個專案的著色器快取。下次開始遊戲時會重新產生，最初幾分鐘可能會比較慢。',
    logCopied: '已複製記錄',
    summary: '複製診斷摘要',
    summaryTitle: '複製啟動器版本、開關、圖形、記憶體以及這個專案記錄的結尾，用於錯誤回報',
    summaryCopied: '已複製診斷摘要',
    export: '匯出',
    exportTitle: '匯出活動記錄',
    exportFilter: '記錄',
    exported: '已匯出記錄',
    omitted: { other: '有 {count} 行較早的內容已捲出記錄。' },
    fixExplain:
      '「修正並驗證」會檢查每個已知問題，修正能修正的問題，並驗證每一項結果。它會讀取專案本身的說明來了解建議的開關，並可以重新建置程式、安裝缺少的工具或調低設定；除此之外不會調整算繪和幀率。',
    empty: '安裝、建置和遊戲的記錄會顯示在這裡。',
    logLabel: '活動記錄',
  },
};
