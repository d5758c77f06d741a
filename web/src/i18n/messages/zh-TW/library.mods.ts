import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: '模組',
    description: '來自社群目錄、適用於你的建置的模組。',
    refresh: '檢查新模組',
    loading: '正在載入模組',
    offline: {
      title: '無法載入模組',
      body: '請檢查網路連線，然後再試一次。',
    },
    newer: {
      title: '這個目錄需要較新版本的 Kelvoranth',
      body: '請在「設定」中更新啟動器，才能看到其中的模組。',
    },
    stale: '無法連上目錄。目前顯示的是 {date} 的清單。',
    contribute: '做了模組嗎？把它加入目錄',
    empty: {
      title: '還沒有模組',
      body: '當創作者將模組加入目錄後，它們就會顯示在這裡。',
      worksWith: '可載入模組的建置',
    },
    kinds: {
      quastelDll: 'Quastel DLL 模組',
      hostDll: '主程式 DLL',
      plintharPlugin: 'Plinthar 外掛程式',
      osmerel: 'Osmerel 模組',
      calvora: 'Calvora 模組',
      looseFiles: '散裝檔案',
      streamReplace: '串流資源替換',
      tool: '工具',
      framework: '框架',
      patch: '修補程式',
      menu: '選單',
      utility: '公用程式',
      vehicle: '載具',
      map: '地圖',
      graphics: '圖形',
      audio: '音訊',
      weapon: '武器',
      character: '角色',
    },
    card: {
      by: '作者：{authors}',
      installed: '在你的模組資料夾中',
      needs: '需要 {mods}',
      worksWith: '適用於',
      noBuild: '目前還沒有建置會載入它',
      grade: '評級 {grade}',
      gradeHint:
        '來自社群模組目錄。A 到 D 表示它能被查核的程度（儲存庫是否仍在、是否公開雜湊值、是否有授權條款），而不是它是否安全。',
      source: '從原始碼建置',
      open: '開啟頁面',
      yourBuild: '已安裝在這台電腦上',
    },
  },
};
