import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: '分享这个会话',
    intro: '会在 GitHub 上创建一个已填入这个会话数据的新议题。在你于那里按下“Submit”之前，不会发送任何内容。',
    publicTitle: '这个议题是公开的，并与你的 GitHub 账户关联',
    publicBody:
      '任何人都能阅读，旁边会显示你的 GitHub 用户名。结果需要积累多位玩家的数据才会发布，但这是为了可靠性，并不代表匿名。',
    contains: '包含的内容',
    items: {
      build: '项目，以及构建的提交或 ZIP 指纹（私有仓库只以哈希值呈现）',
      pc: '你的显卡、处理器、RAM 和显存（以整数 GB 表示），以及操作系统及其版本',
      cfg: '启动器启动构建时使用的设置',
      fps: '报告中显示的帧率数据和区间',
      run: '会话时长、结束方式、内存峰值、构建报告的内容，以及已知问题',
    },
    notIn: '不含名字、文件夹、序列号或存档。这台电脑上的名字和文件夹会在显示任何内容之前移除。',
    payload: '完整文本',
    copy: '复制',
    copied: '已复制',
    hidden: '截图模式下隐藏',
    clipboardNote:
      '这段文本也会复制到你的剪贴板。这次内容太长，无法放进链接，因此请把它粘贴到表单的第一个字段。',
    log: '同时保存我的日志以便附加',
    logOlder: '只保留最近一个会话的日志：每次开始游戏都会替换它，因此这个会话的日志已不存在。',
    logHint:
      '保存这个会话日志的最后 2,000 行，并移除名字和文件夹，方便你把它拖进议题中。',
    logSaved: '日志已保存。请把它拖进议题中：',
    open: '在 GitHub 上打开',
    opened: '议题表单已在你的浏览器中打开，文本也已复制到你的剪贴板。',
  },
};
