import { mkdtemp } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import tailwindcss from '@tailwindcss/vite';
import { build } from 'vite';
import { classGroups } from '../build-plugins/class-groups';
import { renderBlockingEntry } from '../build-plugins/render-blocking-entry';
import { wordPartModules } from '../build-plugins/word-parts';
import { WEB_DIR } from './browser';

// The test-only pages' build, apart from browser.ts so that only the files that build a page of
// their own load Vite and Tailwind (a second of a worker's time for every other file).

/**
 * Builds a test-only page (its own Vite entry under web/e2e, never part of
 * web/dist) into a fresh temporary folder and returns that folder.
 */
export async function buildTestPage(pageFolder: string): Promise<string> {
  const outDir = await mkdtemp(path.join(os.tmpdir(), `kelvoranth-${pageFolder}-`));
  await build({
    configFile: false,
    root: path.join(WEB_DIR, 'e2e', pageFolder),
    base: '/',
    logLevel: 'warn',
    plugins: [tailwindcss(), renderBlockingEntry(), wordPartModules(), classGroups()],
    resolve: { alias: { '@': path.join(WEB_DIR, 'src') } },
    esbuild: { jsx: 'automatic' },
    build: {
      outDir,
      emptyOutDir: true,
      modulePreload: { polyfill: false },
      rollupOptions: {
        onwarn(warning, warn) {
          if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
        },
      },
    },
  });
  return outDir;
}

