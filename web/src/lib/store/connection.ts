import { useEffect } from 'react';
import { whenLocaleStartLoaded } from '@/i18n';
import { backend } from '@/lib/bridge/backend';
import { useStore } from './use-store';

// How long the main window's first frame waits for its first snapshot: a back end that answers
// later finds the library drawn without it and filled in when it comes.
export const FIRST_SNAPSHOT_PATIENCE_MS = 250;

// The system languages go out once per start of the page, however often a root mounts.
let languagesSent = false;
// The main window's connection opened before its root mounted, waiting for the root to take it.
let openedEarly: (() => void) | null = null;

/**
 * Subscribes to the change events, each of which schedules a refresh; the main window then
 * sends the system languages (once per start of the page, a failure ignored) and only after
 * their answer asks for the first snapshot, so its locale already reflects them. Answers the
 * operation that closes the connection.
 */
function openConnection(sendLanguages: boolean): () => void {
  let unsubscribe: (() => void) | null = null;
  let gone = false;
  const { scheduleRefresh } = useStore.getState();
  void (async () => {
    const back = await backend();
    if (gone) return;
    // Before the first snapshot is asked: a change made after it was built is never missed.
    unsubscribe = back.onChange(() => scheduleRefresh());
    if (sendLanguages && !languagesSent) {
      languagesSent = true;
      try {
        await back.act({ type: 'set_system_languages', languages: [...navigator.languages] });
      } catch {
        // The page still starts; the back end keeps the languages it had.
      }
    }
    // At once: the first frame the page draws is then already the library, not a frame later.
    if (!gone) scheduleRefresh({ now: true });
  })();
  return () => {
    gone = true;
    unsubscribe?.();
  };
}

/**
 * Opens the main window's connection before its first frame, so the languages' answer and
 * the first snapshot come while the page's words and code are still loading; the main root
 * takes it over when it mounts instead of opening its own. Once per start of the page.
 * Settles once the first snapshot is in the store with the start words of the language it
 * chose, or after FIRST_SNAPSHOT_PATIENCE_MS: the first frame waits for it and is then
 * already the library.
 */
export function connectMainWindowEarly(): Promise<void> {
  if (!openedEarly && !languagesSent) openedEarly = openConnection(true);
  let stop = () => {};
  const arrived = new Promise<void>((resolve) => {
    if (useStore.getState().snap) return resolve();
    stop = useStore.subscribe((state) => {
      if (state.snap) resolve();
    });
  });
  const patience = new Promise<void>((resolve) => setTimeout(resolve, FIRST_SNAPSHOT_PATIENCE_MS));
  // The snapshot may have switched the language: its words come before the first frame too.
  return Promise.race([arrived.then(whenLocaleStartLoaded), patience]).finally(() => stop());
}

/**
 * Connects a root to the back end while it is mounted (see openConnection), taking over the
 * connection the page opened early when there is one.
 */
export function useBackendConnection(options: { sendLanguages: boolean }): void {
  const { sendLanguages } = options;
  useEffect(() => {
    const close = (sendLanguages ? openedEarly : null) ?? openConnection(sendLanguages);
    if (sendLanguages) openedEarly = null;
    return close;
  }, [sendLanguages]);
}
