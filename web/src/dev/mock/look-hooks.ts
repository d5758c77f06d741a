import { setLocale, whenWordsLoaded } from '@/i18n';
import { createLook, selectLook, unlockPaws, type LookSpec } from '@/lib/appearance';

// The looks and the language, switched from a browser test inside one loaded page: a check of
// every look and language then costs a change of colours and words, not a page load each.
export interface MockLooks {
  /** Makes a look current by its id; "paws" unlocks it first, as the wordmark does. */
  select(id: string): void;
  /** Adds a custom look and makes it current; its id, or none when three exist already. */
  create(spec: LookSpec): string | undefined;
}

export interface MockLanguage {
  /** Switches the page's language, as the settings do; settles once its words have arrived. */
  select(tag: string): Promise<void>;
}

export function installLookHooks(target: Window): void {
  const looks: MockLooks = { select: (id) => (id === 'paws' ? unlockPaws() : selectLook(id)), create: createLook };
  const language: MockLanguage = {
    select: (tag) => {
      setLocale(tag);
      return whenWordsLoaded();
    },
  };
  Object.defineProperty(target, '__kelvoranthMockLooks', { value: looks, configurable: true });
  Object.defineProperty(target, '__kelvoranthMockLanguage', { value: language, configurable: true });
}
