import { getConfig } from '@testing-library/react';
import type { useStore } from '@/lib/store';

/**
 * Far beyond what a busy machine needs to load the page's modules the first time: the bound
 * ends a hang, it does not judge speed.
 */
export const FIRST_LOAD_MS = 180_000;

/**
 * Loads the whole page once, with the modules it imports only on first use: the browser mock
 * that answers its first snapshot and the updater window's page. The first import of each
 * transforms its module graph, seconds of work that a loaded machine stretches many times
 * over; a test that waits for the page's first snapshot with a `findBy…` would otherwise spend
 * its patience on that, not on the page. Run it in a `beforeAll` bound by `FIRST_LOAD_MS`.
 * It only loads: the mock starts in the state the address holds when this runs, as it would
 * when the page asked for it.
 */
export async function loadWholePage(): Promise<void> {
  await Promise.all([import('../app'), import('../updater-root'), import('@/dev/mock/mock-backend')]);
}

/**
 * Waits until the store holds the page's first snapshot and React has drawn what it brings,
 * however long a loaded machine takes: the test's own time-out ends a hang. A `findBy…` would
 * give the same drawing its fixed patience, which a busy machine can spend before the snapshot
 * has even been answered. Outside `act`, as Testing Library's own waits are, so that React
 * draws as it does in a browser meanwhile: a lazy part's arrival, the effects that ask for the
 * snapshot, and the drawing of it.
 */
export async function firstSnapshotDrawn(store: typeof useStore): Promise<void> {
  await getConfig().asyncWrapper(
    () =>
      new Promise<void>((resolve) => {
        if (store.getState().snap) return resolve();
        const stop = store.subscribe((state) => {
          if (!state.snap) return;
          stop();
          resolve();
        });
      }),
  );
}
