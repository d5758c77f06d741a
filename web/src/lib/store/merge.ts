import type { ProjectRow, View } from '@/lib/types/view';

/** Log line counts by job: "" for the main job, a project's repo for its build job. */
export type LogCounts = Record<string, number>;

type Plain = Record<string, unknown>;

function put(target: Plain | unknown[], key: string | number, value: unknown): void {
  // A parsed "__proto__" is an own key; plain assignment would change the prototype instead.
  if (key === '__proto__') Object.defineProperty(target, key, { value, writable: true, enumerable: true, configurable: true });
  else (target as Plain)[key] = value;
}

/**
 * Merges a new value into an old one, keeping every part of the old one whose content is
 * unchanged by identity: an unchanged snapshot is the old snapshot, and a change inside one
 * row gives a new root, new containing lists and objects and a new row, but every other row
 * stays the object it was.
 *
 * The new value is the store's own freshly parsed copy, so the merge reuses its lists and
 * objects for the result instead of copying them: where a part of it differs from the old
 * value, it is returned holding the old value's unchanged parts. Never pass a value that
 * is still in use elsewhere as `next`.
 */
export function mergeSnapshot<T>(previous: unknown, next: T): T {
  if (previous === next) return previous as T;
  if (typeof previous !== 'object' || typeof next !== 'object' || previous === null || next === null) return next;
  const isList = Array.isArray(next);
  if (Array.isArray(previous) !== isList) return next;

  if (isList) {
    const old = previous as unknown[];
    const fresh = next as unknown[];
    let same = old.length === fresh.length;
    for (let index = 0; index < fresh.length; index += 1) {
      if (index >= old.length) {
        same = false;
        break;
      }
      if (old[index] === fresh[index]) continue;
      const value = mergeSnapshot(old[index], fresh[index]);
      if (value !== fresh[index]) fresh[index] = value;
      if (value !== old[index]) same = false;
    }
    return (same ? old : fresh) as T;
  }

  const old = previous as Plain;
  const fresh = next as Plain;
  const keys = Object.keys(fresh);
  let same = true;
  for (let index = 0; index < keys.length; index += 1) {
    const key = keys[index]!;
    // JSON holds no undefined, so undefined means the old object lacks the key (an
    // inherited member found instead is no value of ours and compares unequal below).
    const before = old[key];
    if (before === undefined) {
      same = false;
      continue;
    }
    const now = fresh[key];
    if (before === now) continue;
    const value = mergeSnapshot(before, now);
    if (value !== now) put(fresh, key, value);
    if (value !== before) same = false;
  }
  return (same && keys.length === Object.keys(old).length ? old : fresh) as T;
}

/** The project rows of a snapshot: the player's own first, then the list's. */
export function allRows(snap: View | null | undefined): ProjectRow[] {
  if (!snap) return [];
  return [...snap.custom, ...snap.list.items];
}

/**
 * Moves the log line counts out of a fresh snapshot (which it changes: every count moved
 * becomes 0), so that a growing log changes `logs` and leaves the snapshot's identity alone.
 */
export function takeLogCounts(snap: View): LogCounts {
  const counts: LogCounts = { '': snap.job.log_lines };
  snap.job.log_lines = 0;
  for (const row of allRows(snap)) {
    if (!row.build_job) continue;
    counts[row.repo] = row.build_job.log_lines;
    row.build_job.log_lines = 0;
  }
  return counts;
}
