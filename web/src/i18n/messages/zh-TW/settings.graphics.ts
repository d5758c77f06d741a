import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: '除非你在專案的「圖形」分頁中另行變更，否則每個專案都使用這些設定。',
  },
  upscaling: {
    title: '升頻（NVIDIA 和 AMD）',
    description:
      'DLSS 和畫格生成使用 NVIDIA 自己的檔案，啟動器只有在你按下按鈕時才會下載。FSR 則使用你自備的 AMD 升頻器 DLL。',
  },
  upscalingMac: {
    title: '升頻（MetalFX 和 AMD）',
    description:
      '在 Mac 上，遊戲的 DLSS 會透過相容層的 D3DMetal 在 Apple 的 MetalFX 上執行。FSR 則使用你自備的 AMD 升頻器 DLL。',
  },
  nvidia: {
    title: 'NVIDIA 的檔案（DLSS、畫格生成）',
    ready: '已就緒：已檢查並存放在 Ostrel 資料夾中。',
    missing: '尚未下載。請按「取得 NVIDIA 的檔案」（約 276 MB，來自 NVIDIA 的 GitHub）。',
    get: '取得 NVIDIA 的檔案',
  },
  fsr: {
    title: 'FSR 升頻器 DLL',
    none: '尚未設定。請從你自己下載的 AMD 或 FSR 套件中選擇 amd_fidelityfx_upscaler_dx12.dll。',
    gone: '檔案已不存在：請重新選擇。',
    choose: '選擇…',
    clear: '清除',
    pickTitle: '選擇 FSR 升頻器 DLL',
    filter: 'DLL 檔案',
  },
  psPads: {
    title: 'PS4 和 PS5 控制器',
    description:
      'DualShock 4、DualSense 和 DualSense Edge 在每個專案中都會以 Xbox 控制器的身分運作，支援 USB 或藍牙、類比搖桿、扳機和震動。不需要 Steam Input 或 DS4Windows。',
    on: '使用 PS4 和 PS5 控制器',
    onHint:
      '預設為關閉。開啟後，每次按下「開始遊戲」時，啟動器都會將自己的 xinput1_4.dll 放在它所安裝的每個專案的程式旁邊（僅限 64 位元程式）；關閉後會從所有專案中移除。專案本身的 xinput1_4.dll 絕不會被取代。若同時執行 Steam Input 或 DS4Windows，控制器可能會出現兩次。',
  },
  controllerKeys: {
    title: '控制器按鍵',
    description: '沒有接上控制器時，Quastel 會從鍵盤讀取控制器輸入。你可以在這裡為它的任何操作指定其他按鍵。',
    on: '將鍵盤當作控制器',
    onHint:
      '預設為關閉。鍵盤攔截只在 {program} 位於前景時運作，並在你按下某個操作的按鍵時，送出遊戲本身為該操作設定的按鍵。',
    ownKeyboard:
      '具備自有滑鼠和鍵盤操作（F1、MOUSE AND KEYBOARD）的 Quastel-NVIDIA 建置不會受影響，因此按鍵絕不會被重複對應。',
    change: '變更',
    press: '按下一個按鍵，或按 Esc 取消',
    reset: '重設',
    resetAll: '全部重設',
    keyDefault: '預設：{key}',
    unknownKey: '按鍵 {code}',
    unavailable:
      '此系統無法使用：改過的按鍵只能透過 X11 顯示傳給遊戲，而此工作階段沒有 X11 顯示。',
    keyNames: {
      backspace: 'Backspace 鍵',
      tab: 'Tab 鍵',
      enter: 'Enter 鍵',
      space: '空白鍵',
      escape: 'Esc',
    },
    controls: {
      menu: '選單鍵',
      view: '檢視鍵',
      a: 'A 鍵',
      b: 'B 鍵',
      x: 'X 鍵',
      y: 'Y 鍵',
      up: '方向鍵上',
      down: '方向鍵下',
      left: '方向鍵左',
      right: '方向鍵右',
      left_shoulder: '左肩鍵',
      right_shoulder: '右肩鍵',
      left_stick_click: '按下左搖桿',
      right_stick_click: '按下右搖桿',
      left_stick_up: '左搖桿向上',
      left_stick_left: '左搖桿向左',
      left_stick_down: '左搖桿向下',
      left_stick_right: '左搖桿向右',
      right_stick_up: '右搖桿向上',
      right_stick_left: '右搖桿向左',
      right_stick_down: '右搖桿向下',
      right_stick_right: '右搖桿向右',
      left_trigger: '左扳機',
      right_trigger: '右扳機',
    },
  },
};
