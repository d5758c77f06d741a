import { useSyncExternalStore } from 'react';
import { readStored, writeStored } from '@/i18n/storage';
import { BACKDROPS, DEFAULT_BACKDROP } from './catalogue';
import type { Backdrop } from './types';

export const BACKDROP_KEY = 'kelvoranth.backdrop';
export const SHUFFLE = 'shuffle';

type TextStore = { read(key: string): string | null; write(key: string, value: string): void };

const isKnownChoice = (value: string | null): value is string =>
  value === SHUFFLE || BACKDROPS.some((entry) => entry.id === value);

/** The player's background choice: an entry's id or "shuffle", kept in local storage. */
export function createBackdropStore(store: TextStore, random: () => number = Math.random) {
  const stored = store.read(BACKDROP_KEY);
  let choice = isKnownChoice(stored) ? stored : DEFAULT_BACKDROP;
  // One random pick per page load; it stays until the page is reloaded.
  const shufflePick = BACKDROPS[Math.min(BACKDROPS.length - 1, Math.floor(random() * BACKDROPS.length))] as Backdrop;
  const listeners = new Set<() => void>();

  return {
    getChoice: () => choice,
    shufflePick,
    subscribe(listener: () => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    setBackdrop(value: string) {
      choice = value;
      store.write(BACKDROP_KEY, value);
      for (const listener of [...listeners]) listener();
    },
    /** The entry to show for the current choice. */
    shown(): Backdrop {
      if (choice === SHUFFLE) return shufflePick;
      return BACKDROPS.find((entry) => entry.id === choice) ?? (BACKDROPS[0] as Backdrop);
    },
  };
}

export const backdropStore = createBackdropStore({ read: readStored, write: writeStored });

export const setBackdrop = (value: string) => backdropStore.setBackdrop(value);

export function useBackdropChoice(): string {
  return useSyncExternalStore(backdropStore.subscribe, backdropStore.getChoice, backdropStore.getChoice);
}

export function useBackdrop(): Backdrop {
  useBackdropChoice();
  return backdropStore.shown();
}
