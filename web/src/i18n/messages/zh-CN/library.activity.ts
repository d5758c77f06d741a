import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp: '新构建后的最初几分钟，着色器编译期间可能会较慢。首次运行较慢本身并不算是错误。',
    nothing: '没有正在运行的内容',
    fixTitle: '检查所有已知问题，进行修复并验证结果',
    clearCache: '清除着色器缓存',
    clearCacheTitle: '删除此项目的着色器缓存。下次开始游戏时会重新生成，最初几分钟可能会较慢。',
    logCopied: '日志已复制',
    summary: '复制诊断摘要',
    summaryTitle: '复制启动器版本、开关、图形、内存以及此项目日志的末尾部分，用于错误报告',
    summaryCopied: '诊断摘要已复制',
    export: '导出',
    exportTitle: '导出活动日志',
    exportFilter: '日志',
    exported: '日志已导出',
    omitted: { other: '有 {count} 行较早的内容已滚出日志。' },
    fixExplain:
      '“修复并验证”会检查所有已知问题，修复能修复的问题，并验证每一项结果。它会读取项目自己的说明来了解推荐的开关，并可以重新构建程序、安装缺少的工具或降低设置；除此之外不会调整渲染和帧率。',
    empty: '安装、构建和游戏的日志会显示在这里。',
    logLabel: '活动日志',
  },
};
