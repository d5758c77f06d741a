/** The legal notice and the responsibility questions asked before a risky step. */
export const legal = {
  notice: {
    title: 'Before you start',
    intro:
      "Kelvoranth is a project manager. It keeps community projects in one place and downloads, builds and starts them, so you don't have to do it by hand. That is all it does.",
    points: {
      game: '<b>You must provide the game.</b> Kelvoranth does not include, download, host or distribute any game, game build, game executable, game files or other copyrighted game content. It works only with a copy of a game that you own and supply yourself, from a folder on your own PC. Without one, it cannot run any project that needs that game.',
      responsibility:
        "<b>You are responsible for what happens.</b> The projects it manages are third-party software made by other people. Kelvoranth fetches their source code from where their authors publish it, builds it, and runs it on your PC at your request. It does not review, certify or guarantee any project. You alone decide what you add, install, build and run, and you are solely responsible for doing so, and for any consequences, including to your PC, your data, your accounts and other people's rights. That includes having the right to use the game files you supply, and following the laws, licences and terms that apply to you.",
      code: '<b>Running code.</b> Building a project runs its build scripts and compiles its code. Running a project runs its program. Both can read and change files you can access, use the network, and use your hardware. Kelvoranth shows these warnings before the first repo or ZIP import, before an update, and before an AI agent may act. Accepting a warning is your decision and your responsibility.',
      warranty:
        '<b>No warranty.</b> Kelvoranth and the projects it manages are provided "as is", without warranty of any kind, express or implied, including the warranties of merchantability and fitness for a particular purpose. To the extent the law allows, no one who made or shares them is liable for any damage or loss that comes from using them.',
      affiliation:
        '<b>Not affiliated.</b> Kelvoranth and the Brannimore team are not affiliated with, endorsed by or connected to Hollowmere Games, Fenwarde Interactive, or any other game publisher or developer, including the publisher of the game these community projects target. Game titles, names and marks belong to their owners. Project names and descriptions belong to their authors.',
      licence:
        '<b>Licence.</b> Kelvoranth is free software under the GNU General Public License, version 3 or any later version (GPL-3.0-or-later). You may use, share and change it under that licence; its source is published. Each project it manages has its own licence, set by its authors.',
      takedowns:
        "<b>Takedowns.</b> When a project is taken down, Brannimore marks it, and Kelvoranth hides it by default. The player can show it, but it then opens Brannimore's page and cannot be installed or updated from the launcher. A copy the player already installed stays on their PC: it stays listed and can still be played, and the launcher no longer checks its repo for updates or fetches from it. Kelvoranth does not host any project's code, so takedown requests should be sent to the host where the code lives, and to Brannimore for the list.",
      data: '<b>Your data.</b> Settings, saves and projects are stored on your PC in the folders listed in the README. Kelvoranth sends no personal data anywhere. Its problem-report button builds text on your PC and opens a GitHub issue page for you; you choose whether to submit it, and you can read it first. Names and your folders are removed from reports before you see them.',
    },
    closing: 'By using Kelvoranth you confirm that you have read and agree to this notice.',
    translationNote:
      'This translation is for convenience only. If it differs from the English notice, the English notice applies.',
    agree: 'I understand and agree',
    quit: 'Quit',
  },
  responsibility: {
    risks: 'What could happen',
    accept: 'I understand, and I take responsibility for what this does on my PC.',
    importRepo: {
      title: 'Before you import this project',
      body: "Importing a repo downloads its code and runs it on this PC. Its build scripts and the programs it builds can read and change files you can access, use the network, and use your graphics card. Kelvoranth checks the repo's game files and verified project list but cannot make unknown code safe. Only import repos you trust, and read the code if you can.",
      risks: {
        build: 'It runs build scripts and compiles the code.',
        download: 'It may download more code and tools.',
        write: 'It can write to folders your user account can write to.',
        saves: "The saves Kelvoranth keeps are separate and an import does not touch them, but the project's own code might.",
      },
    },
    agentAccess: {
      title: 'Let AI agents help with builds?',
      body: "Turning this on lets AI agents (for example Claude Code or opencode) read this launcher's logs and projects, and, when you confirm each step, apply a patch to a project's source and run its build. An agent can make mistakes, and its patch runs on this PC.",
      risks: {
        read: 'Agents read logs and folder names. Your user name is removed from what is shown.',
        scope: "Patches only touch a project's own source folder.",
        confirm: 'Every change needs your confirmation. Nothing is committed or pushed.',
        off: 'You can turn this off at any time.',
      },
    },
    devMode: {
      title: 'Turn on Developer mode?',
      body: 'Developer mode is for people who build, test and debug projects. It changes how builds are made and logged, and lets you install developer tools and connect AI agents. It is not needed to play, and what it does can break a build.',
      risks: {
        builds: 'Diagnostics and verbose builds are slower, use more disk, and can behave differently from what players get.',
        logs: 'Logs get much longer. Names and folders are removed from them, but read a log before you share it.',
        tools: 'Tools you install from here are installed for your whole account, by their own installers.',
        agents: 'Agents you connect act on this PC. They can be wrong, and what they change is your responsibility.',
      },
    },
    agentAutoApprove: {
      title: 'Approve every step automatically?',
      body: 'The agent runner will stop asking you before the agent applies a patch, rebuilds, runs tests or starts a build. Each step runs as soon as the agent asks for it.',
      risks: {
        unasked: "The agent can change a project's source and run builds and tests without asking you.",
        wrong: 'It can misread the task and break a build.',
        logged: "Every step is still recorded in logs/agent-actions.log and in the run's transcript.",
        off: 'You can turn this off at any time, and Stop ends a run at once.',
      },
    },
  },
};
