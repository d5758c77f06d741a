import type { BulkView, GraphicsSettings, HarnessLastView } from '@/lib/types/view';
import type { Choice } from '@/lib/types/action';
import { exampleProjects, repoAt } from './examples';
import type { MockParams } from './params';

export interface MockAgentEvent {
  kind: string;
  [field: string]: unknown;
}

export interface MockJob {
  repo: string;
  stage: string;
  failed: boolean;
  running: boolean;
  generation: number;
  /** When the job started, as the back end's clock reads it (ms since 1970). */
  startedMs: number;
}

export interface MockState {
  params: MockParams;
  proxy: string;
  selected: string | null;
  gpuFilter: number;
  showNuked: boolean;
  listSort: number;
  listTier: number;
  includeExact60: boolean;
  fpsReset: Set<string>;
  specRam: number | null;
  specVram: number | null;
  installed: Set<string>;
  gameDir: string;
  toolsReady: boolean;
  /** The game-files search is running. */
  gameSearch: boolean;
  pendingMove: [string, string] | null;
  importError: string | null;
  /** The main job: it stays after its end, as the back end's does, until the next one starts. */
  job: MockJob | null;
  /** Counts the jobs started, as the back end's generation does. */
  jobsStarted: number;
  /** Projects the mock has updated: their update is gone. */
  updated: Set<string>;
  log: string[];
  graphics: GraphicsSettings;
  projectGraphics: Map<string, GraphicsSettings>;
  keepGameSettings: Set<string>;
  addons: Map<string, Set<string>>;
  branches: Map<string, string>;
  notes: Map<string, string>;
  favorites: Set<string>;
  watched: Set<string>;
  bulk: BulkView | null;
  warmBeforePlay: boolean;
  playOnOpen: boolean;
  autoplay: string | null;
  noticeAccepted: boolean;
  skipUpdateWarning: boolean;
  saveProtection: boolean;
  agentAccess: boolean;
  developer: { on: boolean; keepLogHistory: boolean; verboseBuilds: boolean; diagnosticsBuilds: boolean };
  agentRunner: {
    on: boolean;
    agent: string | null;
    autoApprove: boolean;
    repo: string;
    running: boolean;
    events: MockAgentEvent[];
    pending: string[];
  };
  toolInstalls: Map<string, 'running' | 'done'>;
  harness: boolean;
  verdicts: HarnessLastView[];
  neverAskShare: boolean;
  controllerKeys: boolean;
  psPads: boolean;
  bindings: Map<string, number>;
  mods: { file: string; bytes: number }[];
  acknowledged: string[];
  trusted: string[];
  macRunner: Required<Choice>;
  language: string | null;
  systemLanguages: string[];
  updater: { state: string; got: number; total: number; tag: string | null; error: string | null; limitedUntil: number | null };
  catalogFetchStarted: number | null;
  /** When the mock started (ms): the recorded sessions lie a fixed time before it, so they never move. */
  startedAt: number;
}

const compileLines = (count: number) =>
  Array.from({ length: count }, (_, index) => `   Compiling example-crate-${index + 1} v0.${index % 9}.${index % 4}`);

const exampleVerdicts = (now: number): HarnessLastView[] => [
  {
    file: 'example-two_bravo-20260101T101500Z.json',
    repo: repoAt(1),
    scenario: 'smoke',
    result: 'pass',
    finished_at: Math.floor(now / 1000) - 3600,
    duration_s: 42.5,
    reasons: [],
  },
  {
    file: 'example-five_echo-20251231T181000Z.json',
    repo: repoAt(4),
    scenario: 'boot',
    result: 'fail',
    finished_at: Math.floor(now / 1000) - 90000,
    duration_s: 12,
    reasons: ['The game ended after 12 s, before the 60 s it had to stay alive.'],
  },
];

function examplePendingMove(platform: string): [string, string] {
  return platform === 'windows'
    ? ['C:\\Users\\example\\AppData\\Local\\Kelvoranth\\projects', 'D:\\Kelvoranth\\projects']
    : ['/home/example/.local/share/Kelvoranth/projects', '/media/example/Games/Kelvoranth/projects'];
}

export function createState(params: MockParams, now: number): MockState {
  const fresh = params.state === 'fresh';
  const installed = new Set<string>(fresh ? [] : [repoAt(1), repoAt(4)]);
  const state: MockState = {
    params,
    proxy: '',
    selected: params.select ?? repoAt(1),
    gpuFilter: 0,
    showNuked: false,
    listSort: 0,
    listTier: 0,
    includeExact60: false,
    fpsReset: new Set(),
    specRam: null,
    specVram: null,
    installed,
    gameDir: fresh ? '' : params.platform === 'windows' ? 'D:\\Games\\Example Game' : '/home/example/Games/Example Game',
    toolsReady: !fresh,
    gameSearch: false,
    pendingMove: params.move ? examplePendingMove(params.platform) : null,
    importError: params.importError ? 'The ZIP holds no Windows program (.exe).' : null,
    job: null,
    jobsStarted: 0,
    updated: new Set(),
    log: [],
    graphics: {
      series_s: true,
      render_scale: 0.5,
      fix_8gb: true,
      bright_shadows: true,
      fullscreen: false,
      output: 'Default',
      memory: 'Normal',
    },
    projectGraphics: new Map(),
    keepGameSettings: new Set(),
    addons: new Map(),
    branches: new Map(),
    notes: new Map(),
    favorites: new Set(params.favorites),
    watched: new Set(params.watched),
    bulk: null,
    warmBeforePlay: true,
    playOnOpen: params.autoplay,
    autoplay: params.autoplay ? repoAt(1) : null,
    noticeAccepted: params.noticeAccepted,
    skipUpdateWarning: false,
    saveProtection: true,
    agentAccess: false,
    developer: { on: false, keepLogHistory: false, verboseBuilds: false, diagnosticsBuilds: false },
    agentRunner: { on: false, agent: null, autoApprove: false, repo: '', running: false, events: [], pending: [] },
    toolInstalls: new Map(),
    harness: false,
    verdicts: exampleVerdicts(now),
    startedAt: now,
    neverAskShare: false,
    controllerKeys: false,
    psPads: false,
    bindings: new Map(),
    mods: params.modsEmpty
      ? []
      : [
          { file: 'example-overlay.dll', bytes: 412_000 },
          { file: 'example-fps-counter.dll.off', bytes: 128_000 },
        ],
    acknowledged: [],
    trusted: [],
    macRunner: { kind: 'none', bottle: '', wine: '', prefix: '', metalfx: false, streamline_dir: '' },
    language: params.lang,
    systemLanguages: [],
    updater: { state: 'current', got: 0, total: 0, tag: null, error: null, limitedUntil: null },
    catalogFetchStarted: null,
  };
  if (params.state === 'job') {
    state.job = {
      repo: repoAt(0),
      stage: 'Building (the first time takes several minutes)',
      failed: false,
      running: true,
      generation: 1,
      startedMs: now,
    };
    state.jobsStarted = 1;
    state.log = ['== Building', ...compileLines(39)];
  }
  if (params.queue) {
    state.bulk = {
      kind: 'install',
      running: true,
      total: 4,
      done: 0,
      waiting: [repoAt(2), repoAt(3), repoAt(5)],
      current: repoAt(0),
      failed: [],
    };
  }
  if (params.update === 'limited') {
    state.updater = {
      state: 'failed',
      got: 0,
      total: 0,
      tag: 'v2.3.0',
      error:
        'GitHub is limiting requests from your network right now. Try again in 37 min, or download the update from the releases page.',
      limitedUntil: now + 2_220_000,
    };
  } else if (params.update !== null) {
    state.updater = { state: 'available', got: 0, total: 0, tag: 'v2.3.0', error: null, limitedUntil: null };
  }
  return state;
}

export const projectCount = exampleProjects.length;
