import type { Action, ActionOf, ActionType } from '@/lib/types/action';
import { AgentRun } from './agent';
import * as answers from './answers';
import { exampleControls } from './examples';
import { install, pumpBulk, startBulk, stopBulk, timedJob } from './jobs';
import { fail, type MockRuntime } from './runtime';
import { startDownload } from './updater';

/** What an action does: nothing to answer (subscribers are told), or a value (they are not). */
export type Outcome = { answer: unknown } | undefined;

type Handler<T extends ActionType> = (rt: MockRuntime, action: ActionOf<T>, agent: AgentRun) => Outcome | void;
type HandlerTable = { [T in ActionType]?: Handler<T> };

const answer = (value: unknown): Outcome => ({ answer: value });
const toggle = (set: Set<string>, value: string, on: boolean) => (on ? set.add(value) : set.delete(value));
const lower = (text: string) => text.toLowerCase();
const isBranchName = (value: string) => /^[A-Za-z0-9._/-]+$/.test(value) && !value.startsWith('-') && !value.includes('..');
const lastPart = (path: string) => path.split(/[\\/]/).pop() ?? path;

function moveQueued(rt: MockRuntime, repo: string, up: boolean): void {
  const waiting = rt.state.bulk?.waiting;
  const at = waiting?.indexOf(repo) ?? -1;
  if (!waiting || at < 0) fail('It is not waiting in the queue.');
  const other = up ? at - 1 : at + 1;
  if (!waiting || other < 0 || other >= waiting.length) return;
  [waiting[at], waiting[other]] = [waiting[other]!, waiting[at]!];
}

// Cancel, the modifiers, Caps Lock, Print Screen, the Windows and menu keys, Num and Scroll Lock.
const RESERVED_CONTROLLER_KEYS: ReadonlySet<number> = new Set([3, 16, 17, 18, 20, 44, 91, 92, 93, 144, 145, 160, 161, 162, 163, 164, 165]);

function setControllerKey(rt: MockRuntime, control: string, key: number | null | undefined): void {
  const target = exampleControls.find((candidate) => candidate.id === control);
  if (!target) fail(`There is no controller control ${control}.`);
  if (key == null) {
    rt.state.bindings.delete(control);
    return;
  }
  if (key === 0 || key === 255) fail('That key cannot be used for a controller control.');
  if (RESERVED_CONTROLLER_KEYS.has(key)) fail('That key cannot be used for a controller control.');
  const user = exampleControls.find(
    (other) => other.id !== control && (rt.state.bindings.get(other.id) ?? other.key) === key,
  );
  if (user) fail(`${user.label} already uses that key.`);
  rt.state.bindings.set(control, key);
}

function modAdd(rt: MockRuntime, path: string): string {
  const name = lastPart(path);
  if (!(lower(name).endsWith('.dll') && name.length > 4)) fail(`${name} is not the name of a mod DLL.`);
  const taken = new Set([lower(name), `${lower(name)}.off`]);
  if (rt.state.mods.some((mod) => taken.has(lower(mod.file)))) fail(`A mod named ${name} is already in the mods folder.`);
  rt.state.mods.push({ file: name, bytes: 256_000 });
  return name;
}

function modSetOn(rt: MockRuntime, entry: string, on: boolean): void {
  const mod = rt.state.mods.find((candidate) => candidate.file === entry);
  if (!mod) return fail(`The mod ${entry} is not in the mods folder.`);
  const isOn = !lower(entry).endsWith('.off');
  if (isOn === on) return;
  const target = on ? entry.slice(0, -'.off'.length) : `${entry}.off`;
  const name = on ? target : entry;
  if (rt.state.mods.some((other) => other !== mod && lower(other.file) === lower(target)))
    fail(`${name} is in the mods folder twice (on and off): remove one.`);
  mod.file = target;
}

const handlers: HandlerTable = {
  select: (rt, a) => void (rt.state.selected = a.repo ?? null),
  reset_personal_fps: (rt, a) => void rt.state.fpsReset.add(a.repo),
  set_include_exact60_fps: (rt, a) => void (rt.state.includeExact60 = a.include),
  set_gpu_filter: (rt, a) => void (rt.state.gpuFilter = a.value),
  set_list_options: (rt, a) => void Object.assign(rt.state, { showNuked: a.show_nuked, listSort: a.sort, listTier: a.tier }),
  set_spec: (rt, a) => void Object.assign(rt.state, { specRam: a.ram_gb ?? null, specVram: a.vram_gb ?? null }),
  open_link: (_rt, a) => void window.open(a.url, '_blank', 'noopener'),
  report: (_rt, a) => answer(answers.report(a.repo)),
  diagnostic_summary: (_rt, a) => answer(answers.diagnosticSummary(a.repo)),
  bench_share: (rt, a) => answer(answers.benchShare(rt, a.repo, a.at, a.log)),
  bench_save_log: (rt) => answer(answers.benchSaveLog(rt)),
  bench_community: (rt, a) => answer(answers.benchCommunity(rt, a.repo)),
  set_never_ask_share: (rt, a) => void (rt.state.neverAskShare = a.value),
  install_tools: (rt) => void (rt.state.toolsReady = true),
  find_game_files: (rt) => findGameFiles(rt),
  set_game_dir: (rt) => void (rt.state.gameDir = exampleGameFolder(rt)),
  install: (rt, a) => install(rt, a.repo),
  start_bulk: (rt, a) => startBulk(rt, a.kind, a.repos),
  stop_bulk: (rt) => stopBulk(rt),
  move_queued: (rt, a) => moveQueued(rt, a.repo, a.up),
  unqueue: (rt, a) => {
    const bulk = rt.state.bulk;
    if (!bulk?.waiting.includes(a.repo)) return fail('It is not waiting in the queue.');
    bulk.waiting = bulk.waiting.filter((repo) => repo !== a.repo);
    bulk.total -= 1;
  },
  set_favorite: (rt, a) => void toggle(rt.state.favorites, a.repo, a.on),
  set_watched: (rt, a) => void toggle(rt.state.watched, a.repo, a.on),
  play: () => answer({ next: 'saves' }),
  // The game runs until the player stops it; the big button reads Stop meanwhile.
  start_with_save: (rt, a) => {
    rt.state.jobsStarted += 1;
    rt.state.job = { repo: a.repo, stage: 'Playing', failed: false, running: true, generation: rt.state.jobsStarted, startedMs: rt.now() };
    rt.state.log = ['== Playing', 'Starting quastel...'];
  },
  stop: (rt) => {
    if (rt.state.job?.stage === 'Playing') rt.state.job = null;
  },
  open_own_launcher: (rt) =>
    void (rt.state.log = ['== Opening its own launcher', 'Starting Example Launcher...', 'It is open.']),
  fix: (rt, a) =>
    timedJob(rt, a.repo, 'Fix and verify', Array.from({ length: 11 }, (_, i) => `Checking example step ${i + 1} of 11`), 1_600),
  clear_shader_cache: (rt, a) =>
    timedJob(
      rt,
      a.repo,
      'Clearing the shader cache',
      ['== Clearing the shader cache', 'Removed 214 pipeline files', 'Removed the driver cache', 'Done'],
      1_200,
    ),
  saves_list: () => answer(answers.savesList()),
  set_default_graphics: (rt, a) => void (rt.state.graphics = { ...rt.state.graphics, ...a.graphics }),
  set_project_branch: (rt, a) => {
    const value = (a.value ?? '').trim();
    if (value === '') rt.state.branches.delete(a.repo);
    else if (!isBranchName(value)) fail('That is not a branch name.');
    else rt.state.branches.set(a.repo, value);
  },
  set_project_keep_game_settings: (rt, a) => void toggle(rt.state.keepGameSettings, a.repo, a.value),
  addons: (rt, a) => answer(answers.addons(rt, a.repo)),
  addon_set: (rt, a) => {
    if (a.on && !a.confirmed) fail('Confirm to turn it on.');
    const set = rt.state.addons.get(a.repo) ?? new Set<string>();
    toggle(set, a.id, a.on);
    rt.state.addons.set(a.repo, set);
  },
  set_project_graphics: (rt, a) => {
    if (a.graphics) rt.state.projectGraphics.set(a.repo, { ...rt.state.graphics, ...a.graphics });
    else rt.state.projectGraphics.delete(a.repo);
  },
  set_project_notes: (rt, a) => void rt.state.notes.set(a.repo, a.notes),
  set_settings: (rt, a) => {
    const { patch } = a;
    if (patch.warm_before_play != null) rt.state.warmBeforePlay = patch.warm_before_play;
    if (patch.play_on_open != null) rt.state.playOnOpen = patch.play_on_open;
    if (patch.proxy_url != null) rt.state.proxy = patch.proxy_url;
  },
  cancel_autoplay: (rt) => void (rt.state.autoplay = null),
  accept_notice: (rt) => void (rt.state.noticeAccepted = true),
  confirm_move: (rt) => void (rt.state.pendingMove = null),
  dismiss_import_error: (rt) => void (rt.state.importError = null),
  set_language: (rt, a) => void (rt.state.language = a.language ?? null),
  set_system_languages: (rt, a) => void (rt.state.systemLanguages = [...a.languages]),
  uninstall: (rt, a) => void rt.state.installed.delete(a.repo),
  set_update_warning: (rt, a) => void (rt.state.skipUpdateWarning = !a.show),
  set_save_protection: (rt, a) => void (rt.state.saveProtection = a.enabled),
  set_agent_access: (rt, a) => {
    rt.state.agentAccess = a.enabled;
    if (a.enabled) rt.state.developer.on = true;
  },
  set_developer: (rt, a) => {
    const dev = rt.state.developer;
    if (a.developer_mode != null) dev.on = a.developer_mode;
    if (a.keep_log_history != null) dev.keepLogHistory = a.keep_log_history;
    if (a.verbose_builds != null) dev.verboseBuilds = a.verbose_builds;
    if (a.diagnostics_builds != null) dev.diagnosticsBuilds = a.diagnostics_builds;
    if (a.developer_mode === false) rt.state.agentAccess = false;
  },
  install_dev_tool: (rt, a) => {
    rt.state.toolInstalls.set(a.id, 'running');
    rt.later(1_500, () => {
      rt.state.toolInstalls.set(a.id, 'done');
      rt.notify();
    });
  },
  set_agent_runner: (rt, a) => {
    const runner = rt.state.agentRunner;
    if (a.on != null) runner.on = a.on;
    if (a.agent != null) runner.agent = a.agent;
    if (a.auto_approve != null) runner.autoApprove = a.auto_approve;
  },
  agent_start: (_rt, a, agent) => agent.start(a.repo),
  agent_stop: (_rt, _a, agent) => agent.end(true),
  agent_approve: (_rt, a, agent) => agent.answer(a.id, a.approved),
  install_agent_skill: (rt) =>
    answer(rt.state.params.platform === 'windows' ? 'C:\\Users\\example\\.claude\\skills\\kelvoranth' : '/home/example/.claude/skills/kelvoranth'),
  set_harness: (rt, a) => void (rt.state.harness = a.on),
  harness_scenarios: () => answer(answers.harnessScenarios()),
  harness_results: (rt, a) => answer(answers.harnessResults(rt, a.repo, a.last)),
  harness_run: (rt, a) => answers.harnessRun(rt, a.repo, a.scenario),
  runtime_deps: () => answer(answers.runtimeDeps()),
  set_controller_keys: (rt, a) => void (rt.state.controllerKeys = a.on),
  set_ps_pads: (rt, a) => void (rt.state.psPads = a.on),
  set_controller_key: (rt, a) => setControllerKey(rt, a.control, a.key),
  mod_add: (rt, a) => answer(modAdd(rt, a.path)),
  mod_set_on: (rt, a) => modSetOn(rt, a.entry, a.on),
  mod_remove: (rt, a) => {
    const before = rt.state.mods.length;
    rt.state.mods = rt.state.mods.filter((mod) => mod.file !== a.entry);
    if (rt.state.mods.length === before) fail(`The mod ${a.entry} is not in the mods folder.`);
  },
  mod_catalog: (rt, a) => answer(answers.modCatalog(rt, a.refresh ?? false)),
  acknowledge: (rt, a) => void (rt.state.acknowledged.includes(a.id) || rt.state.acknowledged.push(a.id)),
  trust_project: (rt, a) => void (rt.state.trusted.includes(a.repo) || rt.state.trusted.push(a.repo)),
  storage_scan: () => answer(answers.storageScan()),
  set_mac_runner: (rt, a) => void (rt.state.macRunner = { ...rt.state.macRunner, ...a.runner }),
  update_now: (rt) => {
    if (rt.state.updater.state === 'available' || rt.state.updater.state === 'failed') startDownload(rt);
  },
  check_update: (rt) => {
    rt.state.updater = { ...rt.state.updater, state: 'available', tag: rt.state.updater.tag ?? 'v2.3.0', error: null, limitedUntil: null };
  },
  download_update: (rt) => startDownload(rt),
};

const GAME_SEARCH_MS = 1_200;

// The search runs beside the page, as the back end's does: the snapshot shows it until it ends.
function findGameFiles(rt: MockRuntime): void {
  if (rt.state.gameSearch) return;
  rt.state.gameSearch = true;
  rt.later(GAME_SEARCH_MS, () => {
    rt.state.gameSearch = false;
    rt.state.gameDir = exampleGameFolder(rt);
    rt.notify();
  });
}

function exampleGameFolder(rt: MockRuntime): string {
  return rt.state.params.platform === 'windows' ? 'D:\\Games\\Example Game' : '/home/example/Games/Example Game';
}

/** Applies one action; unknown actions are accepted and change nothing. */
export function applyAction(rt: MockRuntime, action: Action, agent: AgentRun): Outcome {
  const handler = handlers[action.type] as Handler<typeof action.type> | undefined;
  return handler ? (handler(rt, action as never, agent) ?? undefined) : undefined;
}

export { pumpBulk };
