import { vi } from 'vitest';

// The tests of the page's logic alone, in Node without a document: only the words, which a
// test reads without the screen that would load them first.
vi.mock('@/i18n/words', () => import('./all-words'));
