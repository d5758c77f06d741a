import { availableParallelism } from 'node:os';
import { fileURLToPath } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vitest/config';
import { backdropPictures } from './build-plugins/backdrop-pictures';
import { classGroups } from './build-plugins/class-groups';
import { renderBlockingEntry } from './build-plugins/render-blocking-entry';
import { wordChunkName, wordPartModules } from './build-plugins/word-parts';

// The page's unit tests of logic alone: no document, no window, no rendering.
const LOGIC_TESTS = [
  'src/app/__tests__/update-logic.test.ts',
  'src/components/backgrounds/__tests__/ambient-look.test.ts',
  'src/components/backgrounds/__tests__/liquid-clock.test.ts',
  'src/dev/mock/__tests__/mock-actions.test.ts',
  'src/dev/mock/__tests__/shapes.test.ts',
  'src/features/dialogs/__tests__/dialog-rules.test.ts',
  'src/features/dialogs/__tests__/legal-file.test.ts',
  'src/features/library/activity/__tests__/log-reader.test.ts',
  'src/features/library/hero/__tests__/action-state.test.ts',
  'src/features/library/hero/__tests__/first-sentence.test.ts',
  'src/features/library/hero/__tests__/menu-as-opened.test.ts',
  'src/features/library/insights/__tests__/units.test.ts',
  'src/features/library/list/__tests__/avatar-url.test.ts',
  'src/features/library/list/__tests__/bulk.test.ts',
  'src/features/library/list/__tests__/row-subtitle.test.ts',
  'src/features/library/list/__tests__/rows.test.ts',
  'src/features/settings/panes/developer/__tests__/choice.test.ts',
  'src/features/settings/panes/storage/__tests__/disk-report.test.ts',
  'src/i18n/__tests__/catalog.test.ts',
  'src/i18n/__tests__/locales.test.ts',
  'src/i18n/__tests__/messages.test.ts',
  'src/i18n/check/table-check.test.ts',
  'src/lib/appearance/__tests__/colours.test.ts',
  'src/lib/appearance/__tests__/ink.test.ts',
  'src/lib/appearance/__tests__/share-code.test.ts',
  'src/lib/backgrounds/__tests__/catalogue.test.ts',
  'src/lib/store/__tests__/merge.test.ts',
  'src/lib/store/__tests__/selectors.test.tsx',
  'src/lib/utils/__tests__/cn.test.ts',
  'src/lib/utils/__tests__/link-text.test.ts',
  'src/styles/__tests__/contrast.test.ts',
];

export default defineConfig({
  // The program serves dist from its own origin, keyed by absolute paths.
  base: '/',
  plugins: [tailwindcss(), renderBlockingEntry(), backdropPictures(), wordPartModules(), classGroups()],
  resolve: {
    alias: { '@': fileURLToPath(new URL('./src', import.meta.url)) },
  },
  // TSX goes through Vite's own esbuild; no React plugin, so no Fast Refresh.
  esbuild: { jsx: 'automatic' },
  build: {
    // The program's build embeds this folder; its name is part of that contract.
    outDir: 'dist',
    // The polyfill is an inline script, which the page's CSP forbids.
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        // Each language's words come in one chunk per part, named for its language and part
        // (messages-de-settings); English's start part stays in the entry.
        chunkFileNames: (chunk) => `assets/${wordChunkName(chunk.facadeModuleId) ?? '[name]'}-[hash].js`,
      },
    },
  },
  test: {
    restoreMocks: true,
    // Tests that load the page's modules afresh take seconds on a busy machine;
    // the time-out is there to catch a hang, not to judge speed.
    testTimeout: 30_000,
    // One worker per core: Vitest's own default leaves a core out, which on a
    // two-core machine runs every file in a single worker.
    maxWorkers: availableParallelism(),
    // The tests that need no document run in Node's own environment: making a file's jsdom
    // costs more than most of those files' tests together.
    projects: [
      { extends: true, test: { name: 'page', environment: 'jsdom', include: ['src/**/*.test.{ts,tsx}'], exclude: LOGIC_TESTS, setupFiles: ['./src/test/setup.ts'] } },
      { extends: true, test: { name: 'logic', environment: 'node', include: LOGIC_TESTS, setupFiles: ['./src/test/logic-setup.ts'] } },
    ],
  },
});
