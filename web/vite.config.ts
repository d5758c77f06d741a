import { availableParallelism } from 'node:os';
import { fileURLToPath } from 'node:url';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vitest/config';
import { backdropPictures } from './build-plugins/backdrop-pictures';
import { classGroups } from './build-plugins/class-groups';
import { renderBlockingEntry } from './build-plugins/render-blocking-entry';
import { wordChunkName, wordPartModules } from './build-plugins/word-parts';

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
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['./src/test/setup.ts'],
    restoreMocks: true,
    // Tests that load the page's modules afresh take seconds on a busy machine;
    // the time-out is there to catch a hang, not to judge speed.
    testTimeout: 30_000,
    // One worker per core: Vitest's own default leaves a core out, which on a
    // two-core machine runs every file in a single worker.
    maxWorkers: availableParallelism(),
  },
});
