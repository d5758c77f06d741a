import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Logger, Plugin } from 'vite';
import { ensurePictures } from '../../tools/backdrop-pictures/index.mjs';
import { BACKDROPS } from '../src/lib/backgrounds/catalogue';

/** Where the drawn pictures are kept between builds (git-ignored). */
export const PICTURE_FOLDER = fileURLToPath(new URL('../.generated/pictures', import.meta.url));

const SERVED_FOLDERS = ['/qel7/', '/patterns/'];

const TYPES: Record<string, string> = { '.webp': 'image/webp', '.svg': 'image/svg+xml' };

/**
 * Draws the catalogue's placeholder pictures, the game logo and the update tile before the
 * page is bundled (only when the generator or the catalogue changed), adds them to the build
 * under their own paths, and serves them in the development server.
 */
export function backdropPictures(): Plugin {
  let files: string[] = [];
  let logger: Logger | undefined;
  return {
    name: 'kelvoranth-backdrop-pictures',
    // Unit tests never load the pictures; drawing them there would only slow every run.
    apply: (_config, env) => env.command === 'build' || process.env.VITEST === undefined,
    configResolved(config) {
      logger = config.logger;
    },
    async buildStart() {
      const started = performance.now();
      const result = await ensurePictures({ entries: BACKDROPS, folder: PICTURE_FOLDER });
      files = result.files;
      if (result.drawn) {
        const seconds = ((performance.now() - started) / 1000).toFixed(1);
        logger?.info(`drew ${files.length} placeholder pictures in ${seconds} s`);
      }
    },
    async generateBundle() {
      for (const file of files) {
        this.emitFile({ type: 'asset', fileName: file, source: await readFile(join(PICTURE_FOLDER, 'page', file)) });
      }
    },
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const path = request.url?.split('?')[0] ?? '';
        const file = path.slice(1);
        if (!SERVED_FOLDERS.some((folder) => path.startsWith(folder)) || !files.includes(file)) return next();
        readFile(join(PICTURE_FOLDER, 'page', file)).then(
          (bytes) => {
            response.setHeader('Content-Type', TYPES[file.slice(file.lastIndexOf('.'))] ?? 'application/octet-stream');
            response.end(bytes);
          },
          (error: unknown) => next(error),
        );
      });
    },
  };
}
