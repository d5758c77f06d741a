// Reads the frame size of a lossy WebP file from its header, without decoding it.

/**
 * `{ width, height }` of a simple lossy WebP ("RIFF" … "WEBP" "VP8 "), or a text saying why
 * the bytes are not one.
 */
export function lossyWebpSize(bytes) {
  const text = (from, to) => String.fromCharCode(...bytes.subarray(from, to));
  if (bytes.length < 30 || text(0, 4) !== 'RIFF' || text(8, 12) !== 'WEBP') return 'not a WebP file';
  const chunk = text(12, 16);
  if (chunk !== 'VP8 ') return `a WebP file whose first chunk is "${chunk.trim()}", not a plain lossy picture`;
  // The key frame's start code, then 14-bit width and height (the top two bits are scaling).
  if (bytes[23] !== 0x9d || bytes[24] !== 0x01 || bytes[25] !== 0x2a) return 'a lossy WebP file without a key frame';
  return {
    width: (bytes[26] | (bytes[27] << 8)) & 0x3fff,
    height: (bytes[28] | (bytes[29] << 8)) & 0x3fff,
  };
}
