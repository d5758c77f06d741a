import { matchLocale } from '@/i18n';
import type {
  BuildJobView,
  ProjectRow,
  SessionRecord,
  SettingsView,
  UpdaterView,
  View,
} from '@/lib/types/view';
import { dataFolder, exampleControls, exampleProjects, exampleSystem, exampleTools, joinPath, teamLine } from './examples';
import type { MockState } from './state';

/**
 * The player's own pictures. Outside the shell a path is loaded as it is, so these are
 * pictures the page itself serves.
 */
export const OWN_PICTURES = ['/qel7/art/harbour-at-dusk.webp', '/qel7/art/lantern-market.webp', '/qel7/shots/old-harbour-01.webp'];

/** The same rules as the back end's stage kind, first match wins. */
export function stageKind(stage: string, failed: boolean): string {
  if (failed && !stage.startsWith('Update failed:')) return 'failed';
  if (stage === '') return 'none';
  if (stage === 'Playing') return 'playing';
  if (stage.startsWith('Update failed:')) return 'update_failed';
  if (stage === 'Installed: ready to play') return 'installed';
  if (stage === 'Updated: ready to play') return 'updated';
  if (stage === 'Waiting for the other build to finish') return 'queued';
  if (stage.startsWith("Preparing the game's shaders") || stage.startsWith('Preparing the pipelines of earlier runs'))
    return 'warming';
  const starts: [string, string][] = [
    ['Downloading', 'downloading'],
    ['Building', 'building'],
    ['Warming', 'warming'],
    ['Installing tools', 'installing_tools'],
    ['Uninstalling', 'uninstalling'],
    ['Moving', 'moving'],
    ['Extracting', 'importing'],
    ['Checking', 'checking'],
  ];
  return starts.find(([prefix]) => stage.startsWith(prefix))?.[1] ?? 'other';
}

export function mockLocale(state: MockState): string {
  if (state.language) return state.language;
  for (const language of state.systemLanguages) {
    const matched = matchLocale(language);
    if (matched) return matched;
  }
  return 'en';
}

const DAY = 86_400;

// What the back end stores when neither source answers: one sentence per source, a line each.
const LIST_FAILURE = [
  'Brannimore could not be reached: Could not resolve host: brannimore.org.',
  'Wendrift could not be reached: Could not resolve host: wendrift.com.',
].join('\n');

// Build references as the back end records them: a kind, a colon and the full commit.
export const MOCK_BUILD = 'git:a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7f8a9b0';
const MOCK_EARLIER_BUILD = 'git:0badc0ffee00d15ea5e0ddba11cafef00d123456';

function session(at: number, exit: SessionRecord['exit'], withFps: boolean, b: string = MOCK_BUILD): SessionRecord {
  return {
    at,
    b,
    os: 'Windows 11',
    osb: '22631',
    run: null,
    gpu: 'NVIDIA GeForce RTX 4070',
    gvend: 'nvidia',
    drv: '555.85',
    vram: 8,
    ram: 32,
    cpu: 'Example CPU 7',
    cfg: { rt: false, up: null, fg: false, preset: 'balanced', scale: 0.75, ss: true, msav: 'Normal' },
    fps: withFps
      ? { n: 5400, t0: 10, t1: 100, avg: 57.8, med: 59.1, p5: 48.2, p1: 41.7, bands: [1, 3, 12, 30, 44, 10], iv: 16.9 }
      : null,
    len: exit === 'crash' ? 95 : 1840,
    exit,
    code: exit === 'crash' ? -1073741819 : exit === 'ok' ? 0 : null,
    signal: null,
    starts: 1,
    mem: { ram: 9.4, vram: 6.1, vlim: false },
    tel: null,
    diag: null,
  };
}

export function mockSessions(now: number): SessionRecord[] {
  const seconds = Math.floor(now / 1000);
  // Oldest first, as the project row keeps them.
  return [
    session(seconds - 3 * DAY, 'stopped', false, MOCK_EARLIER_BUILD),
    session(seconds - 2 * DAY, 'crash', true),
    session(seconds - DAY, 'ok', true),
  ];
}

function row(state: MockState, index: number): ProjectRow {
  const example = exampleProjects[index]!;
  const { repo } = example;
  const installed = state.installed.has(repo);
  const second = index === 1;
  const fifth = index === 4;
  const releaseBuild = state.params.release && second;
  const hasSessions = installed && (second || fifth);
  const graphics = state.projectGraphics.get(repo) ?? state.graphics;
  return {
    name: example.name,
    repo,
    owner: repo.split('/')[0] ?? null,
    gpu: example.gpu,
    fps: example.fps,
    personal_fps: installed && !state.fpsReset.has(repo) ? (state.includeExact60 ? 38.7 : 37.2) : null,
    playtime: installed ? '1h 18m' : null,
    sessions: hasSessions ? mockSessions(state.startedAt) : [],
    build_job: null,
    render: example.render,
    verified: example.verified,
    favorite: state.favorites.has(repo),
    watched: state.watched.has(repo),
    summary: example.summary,
    highlights: second ? ['Runs at a steady frame rate on 8 GB cards.', 'Saves carry over between builds.'] : [],
    blockers: second ? ['Ray tracing is not finished yet.', 'Some menus still show placeholder text.'] : [],
    branch: state.branches.get(repo) ?? (fifth ? 'main' : null),
    branch_chosen: state.branches.has(repo),
    advice: [],
    reported: second ? { ram_gb: 12, vram_gb: 6.5, commit_gb: 20 } : { ram_gb: null, vram_gb: null, commit_gb: null },
    commit_short: second ? false : null,
    custom: false,
    kind: index === 3 ? 'zip' : 'git',
    binary: index === 3 && state.params.platform === 'macos' ? 'windows' : 'native',
    web_url: `https://github.com/${repo}`,
    listing: {
      id: `mock-${index}`,
      nuked: index === 2 ? 'Taken down (mock).' : null,
      mirror: null,
      tier: index % 2 === 1 ? 'tracked' : 'watchlist',
      stars: 100 - index,
      commits7d: 3 * index,
    },
    installed,
    checking: false,
    built: installed ? (releaseBuild ? 'v1.4.0' : `${(index + 1).toString(16).repeat(12)}`.slice(0, 12)) : null,
    update: installed && fifth && !state.updated.has(repo) ? 'f00dfeedbeef' : null,
    previous_build: installed && fifth ? '0badc0ffee00' : null,
    release: releaseBuild ? { tag: 'v1.4.0', asset: 'Example-Bravo-Setup.exe', kind: 'setup', source: null } : null,
    own_launcher: installed && index === 0 ? { name: 'Example Alpha Launcher', ready: false } : null,
    standalone: releaseBuild,
    runnable: true,
    activity: installed
      ? {
          updated_ago: '2 days ago',
          updated_when: 'Updated two days ago',
          pending: null,
          new_install: false,
          last_run: 'yesterday',
          warm_up: index === 0,
        }
      : null,
    launch: {
      args: null,
      switches: null,
      script_options: null,
      script_state: { ray_tracing: false, probe_rays: false, hooks: false },
      selected_preset: null,
      graphics,
      graphics_override: state.projectGraphics.has(repo),
      keep_game_settings: state.keepGameSettings.has(repo),
      notes: state.notes.get(repo) ?? '',
    },
  };
}

function job(state: MockState): BuildJobView {
  const stage = state.job?.stage ?? '';
  const failed = state.job?.failed ?? false;
  return {
    running: state.job?.running ?? false,
    generation: state.job?.generation ?? 0,
    repo: state.job?.repo ?? null,
    stage,
    stage_kind: stageKind(stage, failed),
    failed,
    stoppable: stage === 'Playing' && !failed,
    log_lines: state.log.length,
    import_error: state.importError,
    started_ms: state.job?.startedMs ?? null,
  };
}

export const UPDATE_SIZE = 18_400_000;

function updater(state: MockState): UpdaterView {
  const u = state.updater;
  const noTotal = u.state === 'available' || (u.state === 'downloading' && u.got === 0);
  return {
    state: u.state,
    tag: u.state === 'current' ? null : u.tag,
    error: u.state === 'failed' ? u.error : null,
    restart_error: null,
    releases: 'https://github.com/corvulan/kelvoranth/releases',
    self_update: true,
    got: u.got,
    total: noTotal ? 0 : UPDATE_SIZE,
    limited_until: u.limitedUntil,
  };
}

function settings(state: MockState): SettingsView {
  const platform = state.params.platform;
  const base = dataFolder(platform);
  const path = (...parts: string[]) => joinPath(platform, base, ...parts);
  const devOn = state.developer.on || state.agentAccess;
  const newest = state.verdicts[0] ?? null;
  const windows = platform === 'windows';
  return {
    proxy_url: state.proxy,
    game_dir: state.gameDir,
    workspace: path('projects'),
    install_dir_custom: false,
    cache_dir: path('cache'),
    cache_dir_custom: false,
    saves_dir: path('saves'),
    saves_shared: false,
    warm_before_play: state.warmBeforePlay,
    play_on_open: state.playOnOpen,
    warm_pipelines: true,
    launch_args: '',
    extra_env: '',
    graphics: state.graphics,
    nvidia: { busy: false, status: null, ready: false, got_mb: 0, total_mb: 0, dir: path('nvidia') },
    fsr_dll: null,
    fsr_ok: true,
    mac_runner: {
      kind: state.macRunner.kind,
      bottle: state.macRunner.bottle,
      wine: state.macRunner.wine,
      prefix: state.macRunner.prefix,
      metalfx: state.macRunner.metalfx,
      streamline_dir: state.macRunner.streamline_dir,
      problem: null,
      crossover: platform === 'macos',
      bottles: platform === 'macos' ? ['Example Bottle'] : [],
      found_wine: null,
      streamline_ok: false,
    },
    gpu_filter: state.gpuFilter,
    show_nuked: state.showNuked,
    list_sort: state.listSort,
    include_exact_60_fps: state.includeExact60,
    list_tier: state.listTier,
    spec_ram_gb: state.specRam,
    spec_vram_gb: state.specVram,
    backgrounds_dir: path('backgrounds'),
    skip_update_warning: state.skipUpdateWarning,
    save_protection: state.saveProtection,
    agent_access: state.agentAccess,
    developer: {
      on: devOn,
      keep_log_history: state.developer.keepLogHistory,
      verbose_builds: state.developer.verboseBuilds,
      diagnostics_builds: state.developer.diagnosticsBuilds,
      logs_dir: path('logs'),
      kit_dir: devOn ? path('agent-kit') : null,
      tools: exampleTools.map((tool) => {
        const install = state.toolInstalls.get(tool.id);
        return { ...tool, found: tool.found || install === 'done', install: install ? { state: install } : null };
      }),
      harness_on: state.harness,
      harness_last: state.developer.on && state.harness ? newest : null,
      agent_runner: devOn
        ? {
            on: state.agentRunner.on,
            agent: state.agentRunner.agent,
            agents: state.params.noAgents
              ? []
              : [
                  { id: 'claude', name: 'Claude Code' },
                  { id: 'codex', name: 'Codex CLI' },
                ],
            run: state.agentRunner.repo
              ? {
                  repo: state.agentRunner.repo,
                  agent: state.agentRunner.agent ?? 'claude',
                  running: state.agentRunner.running,
                  events: state.agentRunner.events.length,
                  pending: [...state.agentRunner.pending],
                }
              : null,
            auto_approve: state.agentRunner.autoApprove,
          }
        : null,
    },
    never_ask_share: state.neverAskShare,
    controller_keys: {
      on: state.controllerKeys,
      // The mock's desktop has a display the keys can reach the game through.
      available: true,
      controls: exampleControls.map((control) => ({
        id: control.id,
        label: control.label,
        default_key: control.key,
        key: state.bindings.get(control.id) ?? control.key,
      })),
    },
    mods: windows
      ? {
          folder: path('mods'),
          items: [...state.mods]
            .sort((a, b) => (a.file < b.file ? -1 : a.file > b.file ? 1 : 0))
            .map((mod) => ({
              file: mod.file,
              entry: mod.file,
              on: !mod.file.toLowerCase().endsWith('.off'),
              bytes: mod.bytes,
            })),
          bindings: state.controllerKeys,
        }
      : null,
    ps_pads: { on: state.psPads, available: windows },
    acknowledged: [...state.acknowledged],
    trusted: [...state.trusted],
    language: state.language,
  };
}

/** A fresh snapshot of the mock's state. */
export function buildSnapshot(state: MockState): View {
  const platform = state.params.platform;
  const locale = mockLocale(state);
  const system = exampleSystem(platform);
  const chosen = state.gameDir !== '';
  const items = exampleProjects.map((_, index) => row(state, index));
  const current = state.bulk?.current;
  if (current) {
    const target = items.find((item) => item.repo === current);
    if (target)
      target.build_job = {
        running: true,
        generation: 0,
        repo: current,
        stage: 'Building (the first time takes several minutes)',
        stage_kind: 'building',
        failed: false,
        stoppable: false,
        log_lines: 2,
        import_error: null,
        started_ms: state.job?.startedMs ?? null,
      };
  }
  const drive = platform === 'windows' ? 'D:' : '/media/example/Games';
  return {
    version: '0.1.0',
    locale,
    notice_accepted: state.noticeAccepted,
    brand: {
      name: 'Kelvoranth',
      team: teamLine(locale),
      site: 'https://brannimore.org',
      site_label: 'brannimore.org',
      source: 'https://github.com/brannimore/kelvoranth',
      platform,
    },
    list: state.params.listError ? { status: 'error', error: LIST_FAILURE, items: [] } : { status: 'ready', error: null, items },
    custom: [],
    selected: state.selected,
    settings: settings(state),
    files: { chosen, ok: chosen, empty: false, unplugged: false, missing: [], searching: state.gameSearch, find_error: null },
    offline: state.params.offline
      ? [
          { what: 'install', path: joinPath(platform, drive, 'Kelvoranth', 'projects'), drive },
          { what: 'game', path: joinPath(platform, drive, 'Games', 'Example Game'), drive },
        ]
      : [],
    tools: {
      ready: state.toolsReady,
      missing: state.toolsReady ? [] : [platform === 'macos' ? 'Xcode Command Line Tools' : 'C++ build tools'],
    },
    job: job(state),
    active_builds: 0,
    bulk: state.bulk ? { ...state.bulk, waiting: [...state.bulk.waiting], failed: [...state.bulk.failed] } : null,
    updater: updater(state),
    pending_move: state.pendingMove,
    presets: [],
    backgrounds: state.params.ownPictures ? OWN_PICTURES : [],
    system,
    autoplay: state.autoplay,
    command: null,
    settings_unsaved: null,
  };
}
