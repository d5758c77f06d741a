import type { PcProfile } from '@/lib/types/view';

export interface ExampleProject {
  name: string;
  repo: string;
  gpu: string[];
  fps: number;
  render: number;
  verified: boolean;
  summary: string;
}

const summary = (what: string) =>
  `An example project for the page's mock: ${what}. Everything about it is made up, so the screens have something to show.`;

export const exampleProjects: ExampleProject[] = [
  { name: 'Example Alpha', repo: 'example-one/alpha', gpu: ['nvidia'], fps: 58.6, render: 0.5, verified: true, summary: summary('a steady first build') },
  { name: 'Example Bravo', repo: 'example-two/bravo', gpu: ['nvidia', 'amd'], fps: 61.2, render: 0.75, verified: true, summary: summary('the installed favourite') },
  { name: 'Example Charlie', repo: 'example-three/charlie', gpu: [], fps: 44.1, render: 0.5, verified: false, summary: summary('taken down from the list') },
  { name: 'Example Delta', repo: 'example-four/delta', gpu: ['amd'], fps: 30.4, render: 1, verified: false, summary: summary('delivered as a ZIP file') },
  { name: 'Example Echo', repo: 'example-five/echo', gpu: ['nvidia'], fps: 72.9, render: 0.67, verified: true, summary: summary('one with an update waiting') },
  { name: 'Example Foxtrot', repo: 'example-six/foxtrot', gpu: ['intel'], fps: 24.8, render: 0.5, verified: false, summary: summary('a slow one') },
  { name: 'Example Golf', repo: 'example-seven/golf', gpu: [], fps: 0.3, render: 0.5, verified: false, summary: summary('without a frame rate') },
  { name: 'Example Hotel', repo: 'example-eight/hotel', gpu: ['nvidia'], fps: 55, render: 0.5, verified: true, summary: summary('a quiet one') },
  { name: 'Example India', repo: 'example-nine/india', gpu: ['amd'], fps: 48.5, render: 0.75, verified: false, summary: summary('for AMD cards') },
  { name: 'Example Juliett', repo: 'example-ten/juliett', gpu: ['nvidia'], fps: 60, render: 1, verified: true, summary: summary('at exactly sixty') },
  { name: 'Example Kilo', repo: 'example-eleven/kilo', gpu: [], fps: 39.7, render: 0.5, verified: false, summary: summary('a small experiment') },
  { name: 'Example Lima', repo: 'example-twelve/lima', gpu: ['nvidia', 'amd'], fps: 66.3, render: 0.5, verified: true, summary: summary('for every card') },
  { name: 'Example Mike', repo: 'example-thirteen/mike', gpu: ['amd'], fps: 52.2, render: 0.75, verified: false, summary: summary('with long summaries') },
  { name: 'Example November', repo: 'example-fourteen/november', gpu: ['nvidia'], fps: 47.9, render: 0.5, verified: false, summary: summary('the last of the list') },
];

export const repoAt = (index: number): string => exampleProjects[index]?.repo ?? '';

export interface ExampleTool {
  id: string;
  name: string;
  tier: 'recommended' | 'optional';
  found: boolean;
  installable: boolean;
  page: string;
}

const tool = (id: string, name: string, tier: ExampleTool['tier'], found: boolean): ExampleTool => ({
  id,
  name,
  tier,
  found,
  installable: !found,
  page: `https://tools.example.com/${id}`,
});

export const exampleTools: ExampleTool[] = [
  tool('node', 'Node.js', 'recommended', true),
  tool('python', 'Python', 'recommended', true),
  tool('cmake', 'CMake', 'recommended', false),
  tool('ninja', 'Ninja', 'recommended', false),
  tool('llvm', 'LLVM', 'recommended', true),
  tool('sccache', 'sccache', 'recommended', false),
  tool('gh', 'GitHub CLI', 'recommended', false),
  tool('vscode', 'Visual Studio Code', 'recommended', true),
  tool('claude', 'Claude Code', 'optional', true),
  tool('codex', 'Codex CLI', 'optional', false),
  tool('gemini', 'Gemini CLI', 'optional', false),
  tool('rea', 'Example reverse-engineering kit', 'optional', false),
  tool('ghidra', 'Ghidra', 'optional', false),
  tool('renderdoc', 'RenderDoc', 'optional', true),
  tool('windbg', 'WinDbg', 'optional', false),
  tool('procdump', 'ProcDump', 'optional', false),
];

export interface ExampleControl {
  id: string;
  label: string;
  key: number;
}

export const exampleControls: ExampleControl[] = [
  { id: 'menu', label: 'Menu', key: 27 },
  { id: 'view', label: 'View', key: 9 },
  { id: 'a', label: 'A', key: 13 },
  { id: 'b', label: 'B', key: 8 },
  { id: 'x', label: 'X', key: 88 },
  { id: 'y', label: 'Y', key: 89 },
  { id: 'up', label: 'D-pad up', key: 38 },
  { id: 'down', label: 'D-pad down', key: 40 },
  { id: 'left', label: 'D-pad left', key: 37 },
  { id: 'right', label: 'D-pad right', key: 39 },
  { id: 'left_shoulder', label: 'Left shoulder', key: 81 },
  { id: 'right_shoulder', label: 'Right shoulder', key: 69 },
  { id: 'left_stick_click', label: 'Left stick click', key: 70 },
  { id: 'right_stick_click', label: 'Right stick click', key: 72 },
  { id: 'left_stick_up', label: 'Left stick up', key: 87 },
  { id: 'left_stick_left', label: 'Left stick left', key: 65 },
  { id: 'left_stick_down', label: 'Left stick down', key: 83 },
  { id: 'left_stick_right', label: 'Left stick right', key: 68 },
  { id: 'right_stick_up', label: 'Right stick up', key: 73 },
  { id: 'right_stick_left', label: 'Right stick left', key: 74 },
  { id: 'right_stick_down', label: 'Right stick down', key: 75 },
  { id: 'right_stick_right', label: 'Right stick right', key: 76 },
  { id: 'left_trigger', label: 'Left trigger', key: 90 },
  { id: 'right_trigger', label: 'Right trigger', key: 67 },
];

const teams: Record<string, string> = {
  en: 'Brannimore team',
  de: 'Brannimore-Team',
  'zh-TW': 'Brannimore 團隊',
  'zh-CN': 'Brannimore 团队',
  fr: 'l’équipe Brannimore',
  hu: 'A Brannimore csapata',
  es: 'el equipo de Brannimore',
  ru: 'команды Brannimore',
  'pt-BR': 'equipe Brannimore',
  pl: 'zespół Brannimore',
  tr: 'Brannimore ekibi',
};

export const teamLine = (locale: string): string => teams[locale] ?? 'Brannimore team';

export function exampleSystem(platform: string): PcProfile {
  if (platform === 'macos')
    return {
      gpus: [{ name: 'Apple M2 Pro', vendor: 'Apple', vram_gb: 16 }],
      ram_gb: 32,
      cpu: 'Apple M2 Pro',
      cpu_cores: 12,
      translated: true,
      commit_limit_gb: null,
      commit_used_gb: null,
      os_version: 'macOS 14.5',
    };
  return {
    gpus: [{ name: 'NVIDIA GeForce RTX 4070 (Laptop GPU)', vendor: 'NVIDIA', vram_gb: 8 }],
    ram_gb: 32,
    cpu: 'Example CPU 7 7700X 8-Core Processor',
    cpu_cores: 16,
    translated: false,
    commit_limit_gb: 34,
    commit_used_gb: 14,
    os_version: 'Windows 11 23H2',
  };
}

/** The launcher's data folder of a platform, for paths the mock makes up. */
export function dataFolder(platform: string): string {
  if (platform === 'macos') return '/Users/example/Library/Application Support/Kelvoranth';
  if (platform === 'windows') return 'C:\\Users\\example\\AppData\\Local\\Kelvoranth';
  return '/home/example/.local/share/Kelvoranth';
}

export function joinPath(platform: string, ...parts: string[]): string {
  return parts.join(platform === 'windows' ? '\\' : '/');
}
