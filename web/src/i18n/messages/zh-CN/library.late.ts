import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: '添加到收藏',
    unfavorite: '从收藏中移除',
    watch: '关注',
    unwatch: '取消关注',
    checkUpdates: '检查更新',
    devRun: '在控制台中运行',
    warm: '预热着色器',
    reinstall: '重新安装',
    showInFolder: '在文件夹中显示',
    copyLink: '复制链接',
    linkCopied: '链接已复制',
    uninstall: '卸载…',
    remove: '从库中移除',
    removed: '已从你的库中移除',
    openOwnLauncher: '打开 {name}',
    getOwnLauncher: '获取并打开 {name}',
  },
  updateDialog: {
    title: '更新这个项目？',
    description:
      '更新会替换此构建。之前的构建会保留，你可以恢复一次，但项目的源代码会被替换。更新前，项目文件夹中未提交的更改会保存为补丁文件，存放在 Kelvoranth 的补丁文件夹中。构建需要几分钟。你的存档不会受到影响。',
    dontShow: '不再显示',
  },
};
