import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: '设置',
  nav: {
    label: '设置分类',
    general: '常规',
    game: '游戏与工具',
    graphics: '图形',
    controller: '控制器',
    mods: '模组',
  },
  privacy: {
    title: '隐私',
    screenshot: '截图模式',
    screenshotHint: '显示示例名称，并隐藏路径、备注和日志，方便分享启动器的截图。',
    othersHidden: '截图模式下会隐藏其他设置。',
  },
  network: {
    title: '网络',
    description:
      '让启动器的项目列表、Git 下载、Rust 包和更新通过本地 HTTP 代理连接。保存后请重启启动器。留空则使用系统的网络连接。',
    proxy: 'HTTP 代理',
    hint: '例如：http://127.0.0.1:7890。请使用你信任的代理；不要包含密码。',
    save: '保存',
    invalid: '请输入包含主机和端口的 HTTP 代理网址。',
  },
  mods: {
    title: '模组与操控',
    description:
      'Quastel-NVIDIA（v2026.11.29.01 及更高版本）每次启动时，会在游戏运行前加载其模组文件夹中的所有 DLL。它的所有构建都共用这个文件夹。',
    warning: '模组是以你的权限在游戏内运行的程序。只添加你信任的人提供的 DLL。',
    folder: '模组文件夹',
    add: '添加模组…',
    pickTitle: '选择模组 DLL',
    filterName: '模组 DLL',
    added: '已添加 {file}，下次启动时加载。',
    empty: '还没有模组。添加一个 DLL，或直接放进文件夹。',
    load: '加载 {file}',
    offHint: '已关闭：保留在文件夹中，但不加载。',
    remove: '移除',
    removeConfirm: '移除 {file}',
    keep: '保留',
    removed: '已移除 {file}。',
    controlsTitle: '鼠标、键盘和控制器',
    controlsDescription:
      'Quastel-NVIDIA 会自行读取控制器，除了 Xbox 和 PlayStation 控制器，也支持普通的 USB 手柄，并有自己的鼠标和键盘操控。其他构建则使用控制器按键。',
    mnk: '鼠标和键盘',
    mnkHint:
      '在游戏中开启：按 F1，然后选择 MOUSE AND KEYBOARD。按键设置保存在 bindings.ini 中，同一菜单中的 KEY BINDINGS 可以在游戏中修改它们。',
    openBindings: '显示 bindings.ini',
    noBindings: '首次开启鼠标和键盘操控时，才会写入 bindings.ini。',
  },
  about: {
    title: '关于',
    by: '{name}，由 {team}打造',
    credits:
      '项目列表来自制作者的门户网站，基于社区追踪器的数据。各项目是其作者的作品，构建于 Quastel 运行时之上，该运行时由其作者和贡献者开发。',
    basedOn: '许可与致谢',
    license:
      '以 GNU 通用公共许可证第 3 版或更高版本（GPL-3.0-or-later）发布的自由软件。感谢重新设计早期启动器的贡献者，以及添加存档选择器、检查点、预设和构建跟踪的贡献者。',
    source: '源代码',
    legal: '法律声明',
    legalHint: '游戏需由你自行提供，你也需为自己安装、构建和运行的内容负责。Kelvoranth 只负责管理项目。',
  },
};
