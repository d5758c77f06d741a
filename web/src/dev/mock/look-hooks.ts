import { createLook, selectLook, unlockPaws, type LookSpec } from '@/lib/appearance';

// The looks, switched from a browser test inside one loaded page: a check of every look then
// costs a change of colours, not a page load each.
export interface MockLooks {
  /** Makes a look current by its id; "paws" unlocks it first, as the wordmark does. */
  select(id: string): void;
  /** Adds a custom look and makes it current; its id, or none when three exist already. */
  create(spec: LookSpec): string | undefined;
}

export function installLookHooks(target: Window): void {
  const looks: MockLooks = { select: (id) => (id === 'paws' ? unlockPaws() : selectLook(id)), create: createLook };
  Object.defineProperty(target, '__kelvoranthMockLooks', { value: looks, configurable: true });
}
