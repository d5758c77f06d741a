import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: '除非你在项目的“图形”标签页中另行更改，否则每个项目都使用这些设置。',
  },
  upscaling: {
    title: '超分辨率（NVIDIA 和 AMD）',
    description:
      'DLSS 和帧生成使用 NVIDIA 自己的文件，启动器只有在你按下按钮时才会下载。FSR 则使用你自备的 AMD 超分辨率 DLL。',
  },
  upscalingMac: {
    title: '超分辨率（MetalFX 和 AMD）',
    description:
      '在 Mac 上，游戏的 DLSS 会通过兼容层的 D3DMetal 在 Apple 的 MetalFX 上运行。FSR 则使用你自备的 AMD 超分辨率 DLL。',
  },
  nvidia: {
    title: 'NVIDIA 的文件（DLSS、帧生成）',
    ready: '已就绪：已检查并存放在 Ostrel 文件夹中。',
    missing: '尚未下载。请按“获取 NVIDIA 的文件”（约 276 MB，来自 NVIDIA 的 GitHub）。',
    get: '获取 NVIDIA 的文件',
  },
  fsr: {
    title: 'FSR 超分辨率 DLL',
    none: '尚未设置。请从你自己下载的 AMD 或 FSR 文件中选择 amd_fidelityfx_upscaler_dx12.dll。',
    gone: '文件已不存在：请重新选择。',
    choose: '选择…',
    clear: '清除',
    pickTitle: '选择 FSR 超分辨率 DLL',
    filter: 'DLL 文件',
  },
  psPads: {
    title: 'PS4 和 PS5 控制器',
    description:
      'DualShock 4、DualSense 和 DualSense Edge 在每个项目中都会作为 Xbox 控制器使用，支持 USB 或蓝牙、模拟摇杆、扳机和振动。不需要 Steam Input 或 DS4Windows。',
    on: '使用 PS4 和 PS5 控制器',
    onHint:
      '默认关闭。开启后，每次按下“开始游戏”时，启动器都会将自己的 xinput1_4.dll 放到它所安装的每个项目的程序旁边（仅限 64 位程序）；关闭后会从所有项目中移除。项目自带的 xinput1_4.dll 绝不会被替换。如果同时运行 Steam Input 或 DS4Windows，控制器可能会出现两次。',
  },
  controllerKeys: {
    title: '控制器按键',
    description: '没有连接控制器时，Quastel 会从键盘读取控制器输入。你可以在这里为它的任何操作指定其他按键。',
    on: '将键盘用作控制器',
    onHint:
      '默认关闭。键盘钩子只在 {program} 位于前台时运行，并在你按下某个操作的按键时，发送游戏本身为该操作设定的按键。',
    ownKeyboard:
      '自带鼠标和键盘操控（F1、MOUSE AND KEYBOARD）的 Quastel-NVIDIA 构建不受影响，因此按键绝不会被重复映射。',
    change: '更改',
    press: '按下一个键，或按 Esc 取消',
    reset: '重置',
    resetAll: '全部重置',
    keyDefault: '默认：{key}',
    unknownKey: '按键 {code}',
    unavailable:
      '此系统不可用：改过的按键只能通过 X11 显示传给游戏，而此会话没有 X11 显示。',
    keyNames: {
      backspace: 'Backspace 键',
      tab: 'Tab 键',
      enter: 'Enter 键',
      space: '空格键',
      escape: 'Esc',
    },
    controls: {
      menu: '菜单键',
      view: '视图键',
      a: 'A 键',
      b: 'B 键',
      x: 'X 键',
      y: 'Y 键',
      up: '方向键上',
      down: '方向键下',
      left: '方向键左',
      right: '方向键右',
      left_shoulder: '左肩键',
      right_shoulder: '右肩键',
      left_stick_click: '按下左摇杆',
      right_stick_click: '按下右摇杆',
      left_stick_up: '左摇杆向上',
      left_stick_left: '左摇杆向左',
      left_stick_down: '左摇杆向下',
      left_stick_right: '左摇杆向右',
      right_stick_up: '右摇杆向上',
      right_stick_left: '右摇杆向左',
      right_stick_down: '右摇杆向下',
      right_stick_right: '右摇杆向右',
      left_trigger: '左扳机',
      right_trigger: '右扳机',
    },
  },
};
