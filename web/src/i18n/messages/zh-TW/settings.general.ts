import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: '設定',
  nav: {
    label: '設定分類',
    general: '一般',
    game: '遊戲與工具',
    graphics: '圖形',
    controller: '控制器',
    mods: '模組',
  },
  privacy: {
    title: '隱私',
    screenshot: '截圖模式',
    screenshotHint: '顯示範例名稱，並隱藏路徑、備註和記錄，方便分享啟動器的畫面。',
    othersHidden: '截圖模式下會隱藏其他設定。',
  },
  network: {
    title: '網路',
    description:
      '讓啟動器的專案清單、Git 下載、Rust 套件和更新透過本機 HTTP Proxy 連線。儲存後請重新啟動啟動器。留空則使用系統的連線。',
    proxy: 'HTTP Proxy',
    hint: '例如：http://127.0.0.1:7890。請使用你信任的 Proxy；不要包含密碼。',
    save: '儲存',
    invalid: '請輸入包含主機和連接埠的 HTTP Proxy 網址。',
  },
  mods: {
    title: '模組與操作',
    description:
      'Quastel-NVIDIA（v2026.11.29.01 及更新版本）每次啟動時，會在遊戲執行前載入其模組資料夾中的所有 DLL。它的每個建置都共用這個資料夾。',
    warning: '模組是以你的權限在遊戲內執行的程式。只加入你信任的人提供的 DLL。',
    folder: '模組資料夾',
    add: '加入模組…',
    pickTitle: '選擇模組 DLL',
    filterName: '模組 DLL',
    added: '已加入 {file}，下次啟動時載入。',
    empty: '還沒有模組。加入一個 DLL，或直接放進資料夾。',
    load: '載入 {file}',
    offHint: '已關閉：保留在資料夾中，但不載入。',
    remove: '移除',
    removeConfirm: '移除 {file}',
    keep: '保留',
    removed: '已移除 {file}。',
    controlsTitle: '滑鼠、鍵盤和控制器',
    controlsDescription:
      'Quastel-NVIDIA 會自行讀取控制器，除了 Xbox 和 PlayStation 控制器，也支援一般的 USB 手把，並有自己的滑鼠和鍵盤操作。其他建置則使用控制器按鍵。',
    mnk: '滑鼠和鍵盤',
    mnkHint:
      '在遊戲中開啟：按 F1，再選擇 MOUSE AND KEYBOARD。按鍵設定儲存在 bindings.ini 中，同一選單的 KEY BINDINGS 可以在遊戲中修改它們。',
    openBindings: '顯示 bindings.ini',
    noBindings: '第一次開啟滑鼠和鍵盤操作時，才會寫入 bindings.ini。',
  },
  about: {
    title: '關於',
    by: '{name}，由 {team}打造',
    credits:
      '專案清單來自製作者的入口網站，以社群追蹤器的資料為基礎。各專案是其作者的作品，建立在 Quastel 執行環境之上，該執行環境由其作者和貢獻者開發。',
    basedOn: '授權與致謝',
    license:
      '以 GNU 通用公共授權條款第 3 版或更新版本（GPL-3.0-or-later）發布的自由軟體。感謝重新設計先前啟動器的貢獻者，以及加入存檔選擇器、檢查點、預設集和建置追蹤的貢獻者。',
    source: '原始碼',
    legal: '法律聲明',
    legalHint: '遊戲須由你自行提供，你也須為自己安裝、建置和執行的內容負責。Kelvoranth 只負責管理專案。',
  },
};
