// Writes the page's placeholder pictures for a picture catalogue into a folder, once: a stamp
// of the generator's own files, the catalogue and the encoder keeps later builds from
// drawing them again until one of those changes.
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  renameSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { availableParallelism } from 'node:os';
import { dirname, join, relative, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';
import { planPictures } from './plan.mjs';
import { VECTOR_FILES } from './vectors.mjs';

const GENERATOR_FOLDER = dirname(fileURLToPath(import.meta.url));

// The build machine is shared with the C++ build and the tests: four encoders at a time at most.
const MAX_LANES = 4;

// Lossy, and a quick search: the placeholders are smooth, so more effort buys nearly nothing.
const ENCODER_ARGS = ['-quiet', '-q', '75', '-m', '1'];

function encoderVersion() {
  try {
    return execFileSync('cwebp', ['-version'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('cwebp is missing: install the Debian package webp (tools/setup-deps does).');
  }
}

function stampOf(entries) {
  const hash = createHash('sha256');
  for (const name of readdirSync(GENERATOR_FOLDER).filter((file) => file.endsWith('.mjs')).sort()) {
    hash.update(`${name}\0`).update(readFileSync(join(GENERATOR_FOLDER, name))).update('\0');
  }
  const catalogue = entries.map(({ id, group, src, screen, thumb, aspect, anchor }) => ({ id, group, src, screen, thumb, aspect, anchor }));
  hash.update(JSON.stringify(catalogue)).update('\0').update(JSON.stringify(ENCODER_ARGS)).update(encoderVersion());
  return hash.digest('hex');
}

function listFiles(folder) {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(folder, join(entry.parentPath ?? entry.path, entry.name)).split(sep).join('/'))
    .sort();
}

function encodeAll(jobs, folder, lanes) {
  return new Promise((resolve, reject) => {
    const queue = [...jobs];
    const errors = [];
    let running = lanes;
    const finish = () => {
      running -= 1;
      if (running > 0) return;
      if (errors.length > 0) reject(new Error(errors.join('\n')));
      else resolve();
    };
    for (let lane = 0; lane < lanes; lane++) {
      const worker = new Worker(new URL('./encode-worker.mjs', import.meta.url), {
        workerData: { folder, encoderArgs: ENCODER_ARGS },
      });
      worker.on('message', (reply) => {
        if (reply.error) errors.push(reply.error);
        // After a failure the remaining pictures are not worth drawing.
        worker.postMessage(errors.length === 0 && queue.length > 0 ? queue.shift() : null);
      });
      worker.on('error', (error) => errors.push(error.message));
      worker.on('exit', finish);
    }
  });
}

/**
 * Makes sure `folder/page` holds every picture of `entries` plus the logo and the update
 * tile, and returns the files' paths relative to `folder/page`, with `drawn` telling whether
 * they had to be made this time.
 */
export async function ensurePictures({ entries, folder, lanes = availableParallelism() }) {
  const jobs = planPictures(entries);
  const page = join(folder, 'page');
  const stampFile = join(folder, 'stamp');
  const stamp = stampOf(entries);
  const wanted = [...jobs.map((job) => job.path), ...VECTOR_FILES.map((file) => file.path)];
  const fresh =
    existsSync(stampFile) &&
    readFileSync(stampFile, 'utf8') === stamp &&
    wanted.every((path) => existsSync(join(page, path)));
  if (fresh) return { files: listFiles(page), drawn: false };

  // Drawn aside and moved into place whole: a build stopped half-way leaves no half-written
  // folder behind, and two builds at once each draw their own; both draw the same bytes, so
  // either may win.
  mkdirSync(folder, { recursive: true });
  rmSync(stampFile, { force: true });
  const drawing = mkdtempSync(join(folder, 'drawing-'));
  // A temporary folder is private to its maker; the pictures are build output anyone may read.
  chmodSync(drawing, 0o755);
  try {
    for (const file of VECTOR_FILES) {
      mkdirSync(dirname(join(drawing, file.path)), { recursive: true });
      writeFileSync(join(drawing, file.path), file.text);
    }
    // Large pictures first, so no lane is left with a big one at the end.
    const ordered = [...jobs].sort((a, b) => b.width * b.height - a.width * a.height);
    await encodeAll(ordered, drawing, Math.max(1, Math.min(lanes, MAX_LANES, ordered.length)));
    rmSync(page, { recursive: true, force: true });
    try {
      renameSync(drawing, page);
    } catch (error) {
      if (error.code !== 'ENOTEMPTY' && error.code !== 'EEXIST') throw error;
    }
  } finally {
    rmSync(drawing, { recursive: true, force: true });
  }
  writeFileSync(stampFile, stamp);
  return { files: listFiles(page), drawn: true };
}

export { planPictures } from './plan.mjs';
export { lossyWebpSize } from './webp-header.mjs';
