import '@testing-library/jest-dom/vitest';
import { cleanup, configure } from '@testing-library/react';
import { afterEach, beforeAll, vi } from 'vitest';
import { overlays } from '@/components/ui/overlays';

// A `findBy…` returns as soon as its element shows; the page's lazy modules can
// take seconds to load on a busy machine, so it waits that long before failing.
configure({ asyncUtilTimeout: 10_000 });

// The tooltips', menus' and popover's code arrives just after the page's first frame, before a
// player can reach them; a unit test starts with it there. (The browser tests see it arrive.)
beforeAll(() => overlays.load());

// Without vitest globals, Testing Library cannot register its own cleanup.
afterEach(() => {
  cleanup();
});

// The page's animated elements (`m`) take their engine from a provider at the page's root,
// loaded after the first frame. A unit test renders a part alone, so there `m` is the full
// element, which animates without that provider.
vi.mock('motion/react', async (importOriginal) => {
  const actual = await importOriginal<typeof import('motion/react')>();
  return { ...actual, m: actual.motion };
});

// A unit test renders a part alone, without the screen that would load its words first.
vi.mock('@/i18n/words', () => import('./all-words'));
