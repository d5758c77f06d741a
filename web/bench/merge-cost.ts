// The store's per-snapshot work beside the JSON parse it follows: moving the log counts out
// of a snapshot of 1,000 rows and merging it into the previous one, against parsing that
// snapshot's text. The merge should cost about half the parse or less; nothing here is
// asserted, the figures are printed. Run from web/: npx vite-node bench/merge-cost.ts
import { performance } from 'node:perf_hooks';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { mergeSnapshot, takeLogCounts } from '@/lib/store/merge';
import type { View } from '@/lib/types/view';

const ROWS = 1_000;
const RUNS = 60;

function bigSnapshot(): View {
  const snap = scenarioSnapshot('?state=job&queue');
  const template = snap.list.items;
  snap.list.items = Array.from({ length: ROWS }, (_, index) => ({
    ...structuredClone(template[index % template.length]!),
    repo: `example-owner-${index}/project-${index}`,
    name: `Example project ${index}`,
  }));
  return snap;
}

const text = JSON.stringify(bigSnapshot());
const previous = JSON.parse(text) as View;
const previousLogs = takeLogCounts(previous);

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
}

const parseTimes: number[] = [];
const mergeTimes: number[] = [];
for (let run = 0; run < RUNS + 5; run += 1) {
  const start = performance.now();
  const fresh = JSON.parse(text) as View;
  const parsed = performance.now();
  // A growing log, as while a job writes: the counts change, the snapshot does not.
  fresh.job.log_lines = run;
  const counts = takeLogCounts(fresh);
  mergeSnapshot(previousLogs, counts);
  const merged = mergeSnapshot(previous, fresh);
  const end = performance.now();
  if (merged !== previous) throw new Error('an unchanged snapshot lost its identity');
  if (run >= 5) {
    parseTimes.push(parsed - start);
    mergeTimes.push(end - parsed);
  }
}

const parse = median(parseTimes);
const merge = median(mergeTimes);
console.log(`snapshot of ${ROWS} rows, ${(text.length / 1024).toFixed(0)} KiB, median of ${RUNS} runs`);
console.log(`  JSON.parse                     ${parse.toFixed(2)} ms`);
console.log(`  takeLogCounts + mergeSnapshot  ${merge.toFixed(2)} ms  (${(merge / parse).toFixed(2)}x the parse)`);
