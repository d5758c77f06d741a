import type { MockRuntime } from './runtime';
import { UPDATE_SIZE } from './snapshot';

const TICK_MS = 140;
const QUIET_TICKS = 8;

/** The simulated download of the launcher's update: a quiet start, then uneven progress. */
export function startDownload(rt: MockRuntime): void {
  const updater = rt.state.updater;
  updater.state = 'downloading';
  updater.got = 0;
  updater.error = null;
  updater.limitedUntil = null;
  let ticks = 0;
  const tick = () => {
    if (updater.state !== 'downloading') return;
    ticks += 1;
    if (ticks > QUIET_TICKS) {
      updater.got = Math.min(UPDATE_SIZE, updater.got + 160_000 + Math.floor(rt.random() * 360_000));
      if (rt.state.params.update === 'fail' && updater.got > UPDATE_SIZE / 2) {
        updater.state = 'failed';
        updater.error = 'The download did not match GitHub’s size and SHA-256 checksum.';
      } else if (updater.got >= UPDATE_SIZE) updater.state = 'downloaded';
    }
    rt.notify();
    if (updater.state === 'downloading') rt.later(TICK_MS, tick);
  };
  rt.later(TICK_MS, tick);
}
