import type { BulkKind } from '@/lib/types/action';
import type { MockRuntime } from './runtime';
import type { MockJob } from './state';

const DOWNLOAD_MS = 1_200;
const BUILD_MS = 3_200;
const BULK_STEP_MS = 1_500;

function running(rt: MockRuntime): boolean {
  // A failed job stays on show until the next one starts, but it no longer runs.
  return rt.state.job?.running === true || rt.state.bulk?.running === true;
}

/** A new main job, running, with the next generation, in place of the one shown before. */
function startJob(rt: MockRuntime, repo: string, stage: string): MockJob {
  rt.state.jobsStarted += 1;
  const job = { repo, stage, failed: false, running: true, generation: rt.state.jobsStarted, startedMs: rt.now() };
  rt.state.job = job;
  return job;
}

/** Joins the bulk queue (starting a running record when none runs), unless already in it. */
function enqueue(rt: MockRuntime, repo: string): void {
  const { state } = rt;
  if (!state.bulk?.running)
    state.bulk = {
      kind: state.installed.has(repo) ? 'update' : 'install',
      running: true,
      total: 0,
      done: 0,
      waiting: [],
      current: null,
      failed: [],
    };
  const bulk = state.bulk;
  if (bulk.current === repo || bulk.waiting.includes(repo)) return;
  bulk.waiting.push(repo);
  bulk.total += 1;
}

/** Ends an install's build after its time, or, held, when the test lets it. */
function endBuild(rt: MockRuntime, end: () => void): void {
  if (!rt.state.params.holdBuild) {
    rt.later(BUILD_MS, end);
    return;
  }
  (globalThis as { kelvoranthMockEndBuild?: () => void }).kelvoranthMockEndBuild = end;
}

export function install(rt: MockRuntime, repo: string): void {
  const { state } = rt;
  if (running(rt)) {
    enqueue(rt, repo);
    return;
  }
  const update = state.installed.has(repo);
  const job = startJob(rt, repo, update ? 'Downloading the new version' : 'Downloading the project');
  state.log = [`== ${job.stage}`, "Cloning into 'repo'..."];
  rt.later(DOWNLOAD_MS, () => {
    // A held build the test ended before the download's time was up keeps its end.
    if (state.job !== job || !job.running) return;
    job.stage = update ? 'Building the new version' : 'Building (the first time takes several minutes)';
    state.log.push(`== ${job.stage}`, '   Compiling quastel v0.1.0');
    rt.notify();
  });
  endBuild(rt, () => {
    if (state.job !== job) return;
    // As the back end ends a job: it stays, no longer running, with its end text and its log.
    job.running = false;
    if (state.params.installFails) {
      job.failed = true;
      job.stage = update ? 'Update failed: the old version is still installed (see the log)' : 'Install failed (see the log)';
      state.log.push('error[E0425]: cannot find value `frame_budget` in this scope', 'error: could not compile `quastel` (bin "quastel") due to 1 previous error');
      rt.notify();
      return;
    }
    job.stage = update ? 'Updated: ready to play' : 'Installed: ready to play';
    state.installed.add(repo);
    if (update) state.updated.add(repo);
    state.log.push('Finished release profile');
    if (state.bulk?.running && !state.bulk.current) pumpBulk(rt);
    rt.notify();
  });
}

/** One step of the bulk queue; every run of two or more fails on its second project. */
export function pumpBulk(rt: MockRuntime): void {
  const bulk = rt.state.bulk;
  if (!bulk?.running) return;
  const current = bulk.current;
  if (current) {
    const processedBefore = bulk.done + bulk.failed.length;
    if (processedBefore === 1) bulk.failed.push({ repo: current, reason: null });
    else {
      bulk.done += 1;
      if (bulk.kind === 'uninstall') rt.state.installed.delete(current);
      else if (bulk.kind === 'install' || bulk.kind === 'update') rt.state.installed.add(current);
    }
  }
  bulk.current = bulk.waiting.shift() ?? null;
  if (!bulk.current) bulk.running = false;
  rt.notify();
  if (bulk.current) rt.later(BULK_STEP_MS, () => pumpBulk(rt));
}

export function startBulk(rt: MockRuntime, kind: BulkKind, repos: string[]): void {
  const unique = [...new Set(repos)];
  const bulk = rt.state.bulk;
  if (bulk?.running) {
    for (const repo of unique)
      if (bulk.current !== repo && !bulk.waiting.includes(repo)) {
        bulk.waiting.push(repo);
        bulk.total += 1;
      }
    return;
  }
  rt.state.bulk = { kind, total: unique.length, done: 0, waiting: unique, current: null, failed: [], running: true };
  if (!rt.state.job?.running) pumpBulk(rt);
}

export function stopBulk(rt: MockRuntime): void {
  const bulk = rt.state.bulk;
  if (!bulk) return;
  if (bulk.running) {
    bulk.total -= bulk.waiting.length;
    bulk.waiting = [];
  } else rt.state.bulk = null;
}

export function timedJob(rt: MockRuntime, repo: string, stage: string, lines: string[], ms: number): void {
  const job = startJob(rt, repo, stage);
  rt.state.log = lines;
  rt.later(ms, () => {
    if (rt.state.job !== job) return;
    rt.state.job = null;
    rt.notify();
  });
}
