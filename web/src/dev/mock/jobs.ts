import type { BulkKind } from '@/lib/types/action';
import type { MockRuntime } from './runtime';

const DOWNLOAD_MS = 1_200;
const BUILD_MS = 3_200;
const BULK_STEP_MS = 1_500;

function running(rt: MockRuntime): boolean {
  // A failed job stays on show until the next one starts, but it no longer runs.
  return (rt.state.job !== null && !rt.state.job.failed) || rt.state.bulk?.running === true;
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

export function install(rt: MockRuntime, repo: string): void {
  const { state } = rt;
  if (running(rt)) {
    enqueue(rt, repo);
    return;
  }
  state.job = { repo, stage: 'Downloading the project', failed: false };
  state.log = ['== Downloading the project', "Cloning into 'repo'..."];
  rt.later(DOWNLOAD_MS, () => {
    if (state.job?.repo !== repo) return;
    state.job.stage = 'Building (the first time takes several minutes)';
    state.log.push('== Building', '   Compiling quastel v0.1.0');
    rt.notify();
  });
  rt.later(BUILD_MS, () => {
    if (state.job?.repo !== repo) return;
    if (state.params.installFails) {
      // As the back end ends a failed install: the job stays, failed, with its log.
      state.job = { repo, stage: 'Install failed (see the log)', failed: true };
      state.log.push('error[E0425]: cannot find value `frame_budget` in this scope', 'error: could not compile `quastel` (bin "quastel") due to 1 previous error');
      rt.notify();
      return;
    }
    state.job = null;
    state.installed.add(repo);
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
  if (!rt.state.job) pumpBulk(rt);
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
  rt.state.job = { repo, stage, failed: false };
  rt.state.log = lines;
  rt.later(ms, () => {
    if (rt.state.job?.stage !== stage) return;
    rt.state.job = null;
    rt.notify();
  });
}
