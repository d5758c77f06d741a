import type {
  BenchComparison,
  ComparisonRow,
  ModCatalog,
  Share,
} from '@/lib/types/view';
import { dataFolder, exampleProjects, exampleSystem, joinPath, repoAt } from './examples';
import { fail, type MockRuntime } from './runtime';
import { MOCK_BUILD, mockSessions } from './snapshot';

const CODE_HOST = 'https://github.com';
const ownerName = /^[A-Za-z0-9_.-]+\/[A-Za-z0-9_.-]+$/;

export function report(repo: string) {
  return {
    title: `${repo}: mock report`,
    text: ['## What happened', '', 'The example build stopped while loading.', '', '## Log (mock)', '', '```', 'error: example failure', '```'].join('\n'),
    launcher_url: `${CODE_HOST}/brannimore/kelvoranth/issues/new`,
    build_url: ownerName.test(repo) ? `${CODE_HOST}/${repo}/issues/new` : null,
  };
}

export function diagnosticSummary(repo: string): string {
  const folder = repo.replace('/', '_');
  return [
    `Project: ${repo}`,
    `Folder: ${folder}`,
    'Build: not recorded',
    'Game files: not found',
    'Shader cache: not found',
    'Last exit: not recorded',
    'Memory peak: not recorded',
  ].join('\n');
}

export function benchShare(rt: MockRuntime, repo: string, at: number, log: boolean): Share {
  const sessions = mockSessions(rt.state.startedAt);
  const index = sessions.findIndex((session) => session.at === at);
  const session = sessions[index];
  if (!session) return fail('That session is no longer recorded.');
  const newest = index === sessions.length - 1;
  const p = repo.toLowerCase();
  const payload = {
    v: 1,
    lv: '0.1.0',
    p,
    b: session.b ?? '',
    os: session.os,
    osb: session.osb,
    run: session.run,
    gpu: session.gpu ?? '',
    gvend: session.gvend,
    drv: session.drv,
    vram: session.vram ?? 0,
    ram: session.ram ?? 0,
    cpu: session.cpu ?? '',
    cfg: session.cfg,
    fps: session.fps,
    len: session.len,
    exit: session.exit,
    mem: session.mem,
    tel: session.tel ?? {},
    diag: { kp: [], fix: [], agi: null, sw: 0 },
    log: log && newest,
  };
  const text = JSON.stringify(payload);
  const title = `Benchmark: ${p} ${(session.b ?? '').slice(0, 7)}`;
  const query = (withPayload: boolean) =>
    new URLSearchParams({ template: 'bench.yml', title, ...(withPayload ? { payload: text } : {}) }).toString();
  let url = `${CODE_HOST}/brannimore/benchmarks/issues/new?${query(true)}`;
  const inLink = url.length <= 2000;
  if (!inLink) url = `${CODE_HOST}/brannimore/benchmarks/issues/new?${query(false)}`;
  return { title, payload: text, pretty: JSON.stringify(payload, null, 2), url, in_link: inLink, log_ready: newest };
}

export function benchSaveLog(rt: MockRuntime): string {
  const platform = rt.state.params.platform;
  return joinPath(platform, dataFolder(platform), 'logs', 'share', 'session.log');
}

export function yourClass(platform: string): string {
  const name = exampleSystem(platform).gpus[0]?.name ?? '';
  return `${name.replace(/^NVIDIA GeForce /, '').replace(/^Apple /, '').replace(/\s*\([^)]*\)$/, '')} class`;
}

function comparisonRow(build: string, yours: boolean, gpu: string, level: 'full' | 'early' | 'none', med: number, n: number): ComparisonRow {
  const known = level !== 'none';
  return {
    build,
    yours,
    cfg: { rt: false, up: null, fg: false, run: null, os: null },
    gpu,
    n,
    pcs: Math.max(1, n - 2),
    level,
    fps: known ? { med, iqr: [med - 4.5, med + 3.2], p1: Math.round(med * 4) / 10, n } : null,
    hours: known ? n * 3.1 : null,
    crashes_per_hour: known ? 0.1 : null,
    mem: known ? { ram_med: 9.1, ram_p90: 11.4, vram_med: 6.2, vram_p90: 7.6, vram_limit_share: 0.1 } : null,
    tel: null,
    kp: null,
  } as ComparisonRow;
}

export function benchCommunity(rt: MockRuntime, repo: string): BenchComparison {
  const platform = rt.state.params.platform;
  const mine = yourClass(platform);
  const built = rt.state.installed.has(repo) ? MOCK_BUILD : '';
  const classesFor: Record<string, string[]> = {
    [repoAt(1)]: [mine, 'RTX 3060 class', 'RX 6700 XT class'],
    [repoAt(4)]: [mine, 'RTX 4090 class'],
    [repoAt(0)]: ['RTX 2060 class'],
  };
  const names = classesFor[repo] ?? [];
  const classes = names.map((gpu, index) => ({
    gpu,
    rows: [
      comparisonRow(built || MOCK_BUILD, built !== '', gpu, repo === repoAt(0) ? 'none' : index === 0 ? 'full' : 'early', 60 - index * 7, 8 - index),
    ],
  }));
  const yours = names.indexOf(mine);
  const missing = rt.state.params.benchMissing;
  return {
    status: missing ? 'missing' : 'ready',
    fetching: false,
    generated: missing ? null : '2026-01-01',
    threshold: { early: 2, accounts: 5, pcs: 3 },
    your_class: mine,
    matched: yours >= 0 ? 'model' : null,
    yours: yours >= 0 ? yours : null,
    classes,
  };
}

interface SaveEntry {
  title: string;
  detail: string;
  kind: 'continue' | 'fresh' | 'copy';
  path: string | null;
  source: string | null;
}

const save = (title: string, detail: string, kind: SaveEntry['kind'], path: string | null, source: string | null): SaveEntry => ({
  title,
  detail,
  kind,
  path,
  source,
});

export function savesList() {
  return {
    has_current: true,
    this_build: [
      save('Continue', "Use this build's active save.", 'continue', null, 'saves/active'),
      save('Start fresh', 'Begin a new game in a separate save profile.', 'fresh', null, null),
      save('Previous save 1', 'Starts from a copy of an earlier save.', 'copy', 'saves/previous-1', 'saves/previous-1'),
    ],
    other_builds: [] as SaveEntry[],
    favorites: [save('Intro complete', 'Starts from a copy of this checkpoint.', 'copy', 'saves/checkpoints/intro-complete', null)],
  };
}

export function addons(rt: MockRuntime, repo: string) {
  const installed = rt.state.installed.has(repo);
  return [
    {
      id: 'example-hd-textures',
      name: 'Example HD textures',
      summary: 'Sharper example textures for close-ups.',
      warning: 'Needs about 2 GB more video memory.',
      source: 'example-textures/hd',
      source_url: 'https://github.com/example-textures/hd',
      guide_url: 'https://example.com/guides/hd-textures',
      base: 'main',
      switches: ['HD_TEXTURES=1', 'HD_NORMALS=1', 'HD_MIPS=1'],
      on: rt.state.addons.get(repo)?.has('example-hd-textures') ?? false,
      fits: installed ? repo === repoAt(1) : null,
    },
  ];
}

const scenario = (name: string, description: string, timeout_s: number, min_alive_s: number, pass_markers: string[], source: string, env: string[] = []) => ({
  name,
  description,
  timeout_s,
  min_alive_s,
  pass_markers,
  fail_markers: [],
  env,
  args: [],
  source,
});

export function harnessScenarios() {
  return {
    scenarios: [
      scenario('boot', 'Starts and stays alive for a minute.', 60, 60, [], 'builtin'),
      scenario('smoke', 'Starts and presents its first frame.', 300, 0, ['first frame presented'], 'builtin'),
      scenario('soak', 'Runs for ten minutes.', 600, 600, [], 'builtin'),
      scenario('no-rt', 'Boots with ray tracing switched off.', 90, 60, [], 'repository', ['RAY_TRACING=0']),
    ],
    problems: [],
  };
}

export function harnessResults(rt: MockRuntime, repo: string | null | undefined, last: number | null | undefined) {
  return rt.state.verdicts
    .filter((verdict) => !repo || verdict.repo === repo)
    .sort((a, b) => b.finished_at - a.finished_at)
    .slice(0, last ?? 10);
}

export function harnessRun(rt: MockRuntime, repo: string, scenarioName: string): void {
  const now = new Date(rt.now());
  const stamp = now.toISOString().replace(/[-:]/g, '').replace(/\.\d+Z$/, 'Z');
  rt.state.verdicts.unshift({
    file: `${repo.replace(/[^A-Za-z0-9_.-]/g, '_')}-${stamp}.json`,
    repo,
    scenario: scenarioName,
    result: 'pass',
    finished_at: Math.floor(rt.now() / 1000),
    duration_s: 60,
    reasons: [],
  });
}

export function runtimeDeps() {
  return {
    system: 'windows',
    program: null,
    program_kind: null,
    deps: [
      { id: 'd3d12', name: 'Direct3D 12', found: true, required: true, detail: null },
      { id: 'dxgi', name: 'DXGI', found: true, required: true, detail: null },
      { id: 'vcruntime', name: 'Visual C++ runtime', found: true, required: true, detail: null },
      { id: 'vulkan', name: 'Vulkan loader', found: false, required: false, detail: null },
    ],
    libraries: [],
    notes: [],
  };
}

const runtimes = [
  { id: 'quastel', name: 'Quastel', repos: [repoAt(0), repoAt(1)] },
  { id: 'quastel-next', name: 'Quastel Next', repos: [repoAt(4)] },
  { id: 'legacy', name: 'Legacy runtime', repos: [repoAt(3)] },
  { id: 'vulkan', name: 'Vulkan port', repos: [repoAt(8)] },
  { id: 'metal', name: 'Metal port', repos: [] },
  { id: 'web', name: 'Web build', repos: [repoAt(10)] },
];

function catalogMod(id: string, name: string, catalog: 'kvo' | 'feed', kind: string) {
  return {
    id,
    name,
    version: '1.0.0',
    summary: `${name}: an example mod of the page's mock.`,
    authors: [{ name: 'Example Author', github: 'example-author' }],
    license: 'MIT',
    source: `https://github.com/example-mods/${id}`,
    tags: ['example'],
    kind,
    language: null,
    runtimes: ['quastel'],
    requires: [],
    delivery: 'files',
    size: 256_000,
    icon: null,
    translations: {},
    installed: false,
    catalog,
    grade: catalog === 'feed' ? 'B' : null,
    thumbnail: null,
  };
}

export function modCatalog(rt: MockRuntime, refresh: boolean): ModCatalog {
  const now = rt.now();
  if (rt.state.catalogFetchStarted === null || refresh) rt.state.catalogFetchStarted = now;
  const base = {
    repo: 'https://github.com/corvulan/Qvn-mods',
    contribute: 'https://github.com/corvulan/Qvn-mods/blob/main/CONTRIBUTING.md',
  };
  if (now - rt.state.catalogFetchStarted < 900)
    return { status: 'loading', fetching: true, failed: false, generated: null, ...base, runtimes: [], mods: [] };
  const variant = rt.state.params.catalog;
  if (variant === 'offline' || variant === 'newer')
    return { status: variant, fetching: false, failed: true, generated: null, ...base, runtimes: [], mods: [] };
  const mods =
    variant === 'sample'
      ? [
          catalogMod('fps-overlay', 'FPS overlay', 'kvo', 'overlay'),
          catalogMod('hud-scale', 'HUD scale', 'kvo', 'tweak'),
          catalogMod('photo-mode', 'Photo mode', 'kvo', 'feature'),
          catalogMod('colour-grade', 'Colour grade', 'kvo', 'visual'),
          catalogMod('speedrun-timer', 'Speedrun timer', 'feed', 'overlay'),
          catalogMod('quick-save', 'Quick save', 'feed', 'feature'),
        ]
      : [];
  return { status: 'ready', fetching: false, failed: false, generated: '2026-01-01T00:00:00Z', ...base, runtimes, mods };
}

export function storageScan() {
  const project = (index: number, sources: number) => ({
    slug: repoAt(index).replace('/', '_'),
    repo: repoAt(index),
    label: exampleProjects[index]?.name ?? '',
    sources,
    builds: sources * 3,
    previous: sources,
    cache: Math.floor(sources / 2),
    saves: 12_000_000,
  });
  return { total_bytes: 1_000_000_000_000, other_bytes: 420_000_000_000, free_bytes: 380_000_000_000, projects: [project(1, 900_000_000), project(4, 650_000_000)] };
}
