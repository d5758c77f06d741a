import { useEffect } from 'react';
import { backend } from '@/lib/bridge/backend';
import { useStore } from './use-store';

// The system languages go out once per start of the page, however often a root mounts.
let languagesSent = false;

/**
 * Connects a root to the back end while it is mounted: every change event schedules a
 * refresh; the main window first sends the system languages (once per start of the page)
 * and only then asks for the first snapshot, so its locale already reflects them.
 */
export function useBackendConnection(options: { sendLanguages: boolean }): void {
  const { sendLanguages } = options;
  useEffect(() => {
    let unsubscribe: (() => void) | null = null;
    let gone = false;
    const { scheduleRefresh } = useStore.getState();
    void (async () => {
      const back = await backend();
      if (gone) return;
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
  }, [sendLanguages]);
}
