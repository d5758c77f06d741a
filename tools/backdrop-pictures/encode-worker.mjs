// One drawing-and-encoding lane: asks for a job, draws it, pipes it through cwebp, repeats.
import { spawnSync } from 'node:child_process';
import { closeSync, mkdirSync, openSync, readSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { parentPort, workerData } from 'node:worker_threads';
import { thumbWindow } from './plan.mjs';
import { ppmOf, sceneFor } from './scene.mjs';
import { lossyWebpSize } from './webp-header.mjs';

const { folder, encoderArgs } = workerData;
// One image buffer per size, drawn into again and again.
const buffers = new Map();

function encode(job) {
  const scene = sceneFor(job.scene);
  const window = job.kind === 'thumb' ? thumbWindow(scene.aspect, job.width, job.height) : undefined;
  const key = `${job.width}x${job.height}`;
  const image = ppmOf(scene, job.width, job.height, window, buffers.get(key));
  buffers.set(key, image);
  const out = join(folder, job.path);
  mkdirSync(dirname(out), { recursive: true });
  const run = spawnSync('cwebp', [...encoderArgs, '-o', out, '--', '-'], { input: image, maxBuffer: 1 << 20 });
  if (run.error) return `cwebp could not be started (${run.error.message}); install the Debian package webp.`;
  if (run.status !== 0) return `cwebp failed on ${job.path}: ${run.stderr.toString().trim()}`;
  return checkWritten(out, job);
}

// The encoder's own header says what the page will get; it must be the size asked for.
function checkWritten(out, job) {
  const header = Buffer.alloc(30);
  const file = openSync(out, 'r');
  try {
    readSync(file, header, 0, header.length, 0);
  } finally {
    closeSync(file);
  }
  const size = lossyWebpSize(header);
  if (typeof size === 'string') return `${job.path} came out as ${size}`;
  if (size.width !== job.width || size.height !== job.height) {
    return `${job.path} came out ${size.width} x ${size.height}, not ${job.width} x ${job.height}`;
  }
  return undefined;
}

parentPort.on('message', (job) => {
  if (job === null) {
    parentPort.close();
    return;
  }
  parentPort.postMessage({ path: job.path, error: encode(job) });
});
parentPort.postMessage({ ready: true });
