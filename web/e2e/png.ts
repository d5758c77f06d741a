import { inflateSync } from 'node:zlib';

// The pixels of a browser's screenshot, read here rather than in the page: a picture sent back
// into the page to be drawn on a canvas crosses the driver twice more and is decoded there
// again, for every stop of a walk.

export interface Picture {
  width: number;
  height: number;
  /** Red, green and blue of the pixel, 0–255. */
  rgb(x: number, y: number): [number, number, number];
}

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
// Bytes per pixel of the two colour types a browser writes: truecolour, with or without alpha.
const CHANNELS: Record<number, number> = { 2: 3, 6: 4 };

function paeth(left: number, up: number, upLeft: number): number {
  const guess = left + up - upLeft;
  const toLeft = Math.abs(guess - left);
  const toUp = Math.abs(guess - up);
  const toUpLeft = Math.abs(guess - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

/**
 * Undoes the filter of one row, from the row above it already undone. `at` is where the row's
 * bytes start in `raw` (after its filter byte), `out` where its pixels go.
 */
function unfilterRow(raw: Buffer, pixels: Buffer, at: number, out: number, stride: number, channels: number, first: boolean): void {
  const filter = raw[at - 1];
  const up = out - stride;
  // The pixels are bytes: each sum below wraps at 256 as it is stored.
  switch (filter) {
    case 0:
      raw.copy(pixels, out, at, at + stride);
      return;
    case 1:
      for (let i = 0; i < stride; i += 1) pixels[out + i] = raw[at + i]! + (i >= channels ? pixels[out + i - channels]! : 0);
      return;
    case 2:
      if (first) raw.copy(pixels, out, at, at + stride);
      else for (let i = 0; i < stride; i += 1) pixels[out + i] = raw[at + i]! + pixels[up + i]!;
      return;
    case 3:
      for (let i = 0; i < stride; i += 1) {
        const left = i >= channels ? pixels[out + i - channels]! : 0;
        pixels[out + i] = raw[at + i]! + ((left + (first ? 0 : pixels[up + i]!)) >> 1);
      }
      return;
    case 4:
      for (let i = 0; i < stride; i += 1) {
        const left = i >= channels ? pixels[out + i - channels]! : 0;
        const above = first ? 0 : pixels[up + i]!;
        const aboveLeft = first || i < channels ? 0 : pixels[up + i - channels]!;
        pixels[out + i] = raw[at + i]! + paeth(left, above, aboveLeft);
      }
      return;
    default:
      throw new Error(`a PNG row of filter ${filter}`);
  }
}

/**
 * Decodes an 8-bit truecolour PNG without interlacing, as Chromium and WebKitGTK write them.
 * Rows are unfiltered when first read, each needing the one above it, so a reader of a few
 * pixels near the top leaves the rest of the picture undone.
 */
export function decodePng(file: Buffer): Picture {
  if (!file.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  let width = 0;
  let height = 0;
  let channels = 0;
  const data: Buffer[] = [];
  for (let at = 8; at < file.length; ) {
    const length = file.readUInt32BE(at);
    const type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = [body[8], body[9], body[10], body[11], body[12]];
      channels = CHANNELS[colour!] ?? 0;
      if (depth !== 8 || channels === 0 || interlace !== 0) throw new Error(`a PNG of depth ${depth}, colour type ${colour}, interlace ${interlace}: not read here`);
    } else if (type === 'IDAT') data.push(body);
    else if (type === 'IEND') break;
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  if (raw.length < (stride + 1) * height) throw new Error(`a PNG of ${width} × ${height} pixels with ${raw.length} bytes of rows`);
  const pixels = Buffer.alloc(stride * height);
  let rowsDone = 0;
  return {
    width,
    height,
    rgb: (x, y) => {
      if (!(x >= 0 && y >= 0 && x < width && y < height)) throw new RangeError(`pixel ${x},${y} outside a picture of ${width} × ${height}`);
      for (; rowsDone <= y; rowsDone += 1) unfilterRow(raw, pixels, rowsDone * (stride + 1) + 1, rowsDone * stride, stride, channels, rowsDone === 0);
      const at = (y * width + x) * channels;
      return [pixels[at]!, pixels[at + 1]!, pixels[at + 2]!];
    },
  };
}
