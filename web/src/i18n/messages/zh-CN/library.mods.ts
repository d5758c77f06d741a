import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: '模组',
    description: '来自社区目录、适用于你的构建的模组。',
    refresh: '检查新模组',
    loading: '正在加载模组',
    offline: {
      title: '无法加载模组',
      body: '请检查网络连接，然后重试。',
    },
    newer: {
      title: '这个目录需要更新版本的 Kelvoranth',
      body: '请在“设置”中更新启动器，才能看到其中的模组。',
    },
    stale: '无法连接到目录。当前显示的是 {date} 的列表。',
    contribute: '做了模组？把它添加到目录',
    empty: {
      title: '还没有模组',
      body: '创作者将模组添加到目录后，它们就会显示在这里。',
      worksWith: '可加载模组的构建',
    },
    kinds: {
      quastelDll: 'Quastel DLL 模组',
      hostDll: '宿主 DLL',
      plintharPlugin: 'Plinthar 插件',
      osmerel: 'Osmerel 模组',
      calvora: 'Calvora 模组',
      looseFiles: '散装文件',
      streamReplace: '流式资源替换',
      tool: '工具',
      framework: '框架',
      patch: '补丁',
      menu: '菜单',
      utility: '实用工具',
      vehicle: '载具',
      map: '地图',
      graphics: '图形',
      audio: '音频',
      weapon: '武器',
      character: '角色',
    },
    card: {
      by: '作者：{authors}',
      installed: '在你的模组文件夹中',
      needs: '需要 {mods}',
      worksWith: '适用于',
      noBuild: '目前还没有构建会加载它',
      grade: '评级 {grade}',
      gradeHint:
        '来自社区模组目录。A 到 D 表示它能被核查的程度（仓库是否仍在、是否公开哈希值、是否有许可证），而不是它是否安全。',
      source: '从源代码构建',
      open: '打开页面',
      yourBuild: '已安装在这台电脑上',
    },
  },
};
