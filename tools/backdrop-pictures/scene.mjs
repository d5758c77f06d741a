// Draws one placeholder landscape as raw RGB pixels: a sky gradient, a glowing disc above the
// entry's anchor point and three ridges. Only shapes and colours, cheap enough to draw a
// 3200 x 1641 picture in a few tens of milliseconds, and a pure function of its inputs.

/** 32-bit FNV-1a over the text's UTF-16 code units. */
export function fnv1a(text) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash;
}

/** A small seeded generator (mulberry32): the same seed always gives the same numbers. */
function randomFrom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function hsl(h, s, l) {
  const k = (n) => (n + h / 30) % 12;
  const a = s * Math.min(l, 1 - l);
  const f = (n) => l - a * Math.max(-1, Math.min(k(n) - 3, 9 - k(n), 1));
  return [f(0) * 255, f(8) * 255, f(4) * 255];
}

const mix = (a, b, t) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t];

/**
 * The scene of one entry, in picture units: x runs over 0..aspect and y over 0..1 (top to
 * bottom), so a thumbnail drawn from the same scene shows the same picture, only smaller.
 * `paletteSeed` keeps a screenshot set's colours together; `layoutSeed` varies each picture.
 */
export function sceneFor({ paletteSeed, layoutSeed, aspect, anchor }) {
  const colours = randomFrom(fnv1a(paletteSeed));
  const layout = randomFrom(fnv1a(layoutSeed));
  const hue = colours() * 360;
  const dusk = colours() < 0.5;
  const skyTop = hsl(hue, 0.55, dusk ? 0.16 : 0.3);
  const skyLow = hsl((hue + 40 + colours() * 60) % 360, 0.7, dusk ? 0.45 : 0.62);
  const glow = hsl((hue + 180 + colours() * 40) % 360, 0.85, 0.72);
  const ridgeHue = (hue + 200 + colours() * 50) % 360;
  const ridges = [0, 1, 2].map((i) => ({
    colour: hsl(ridgeHue, 0.35 + 0.1 * i, 0.34 - 0.1 * i),
    base: 0.52 + 0.13 * i + layout() * 0.06,
    waves: [0, 1, 2].map((w) => ({
      amplitude: (0.09 / (w + 1)) * (0.6 + layout()),
      frequency: (1.2 + layout() * 1.4) * (w + 1) * (i + 1) * 0.8,
      phase: layout() * Math.PI * 2,
    })),
  }));
  return {
    aspect,
    skyTop,
    skyLow,
    glow,
    ridges,
    disc: { x: anchor * aspect, y: 0.22 + layout() * 0.16, radius: 0.07 + layout() * 0.05 },
  };
}

/**
 * Fills `pixels` (width × height × 3 bytes) with the window [x0, x0 + spanX] × [y0, y0 + spanY]
 * of the scene, mapped onto the whole target.
 */
export function drawScene(scene, pixels, width, height, { x0 = 0, y0 = 0, spanX = scene.aspect, spanY = 1 } = {}) {
  const unitsPerPixel = spanY / height;
  const columns = new Float64Array(width);
  for (let x = 0; x < width; x++) columns[x] = x0 + ((x + 0.5) / width) * spanX;
  // Ridge heights per column in pixel rows, interleaved (three per column), so the inner loop
  // only compares numbers.
  const layers = scene.ridges.length;
  const ridgeRows = new Float32Array(width * layers);
  const topRows = new Float64Array(layers).fill(Infinity);
  scene.ridges.forEach((ridge, i) => {
    for (let x = 0; x < width; x++) {
      let y = ridge.base;
      for (const wave of ridge.waves) y -= wave.amplitude * Math.sin(columns[x] * wave.frequency + wave.phase);
      const row = (y - y0) / unitsPerPixel;
      ridgeRows[x * layers + i] = row;
      topRows[i] = Math.min(topRows[i], row - 1);
    }
  });
  const colours = scene.ridges.map((ridge) => ridge.colour);
  const { disc, glow } = scene;
  const glowRadius = disc.radius * 3.2;
  for (let y = 0; y < height; y++) {
    const sceneY = y0 + ((y + 0.5) / height) * spanY;
    const sky = mix(scene.skyTop, scene.skyLow, Math.min(1, Math.max(0, sceneY / 0.75)));
    const dy = sceneY - disc.y;
    const glowRow = Math.abs(dy) < glowRadius;
    const centre = y + 0.5;
    let offset = y * width * 3;
    for (let x = 0; x < width; x++, offset += 3) {
      // Most pixels lie wholly inside one ridge with nothing in front of it: write it at once.
      let front = -1;
      for (let i = layers - 1; i >= 0; i--) {
        const cover = centre - ridgeRows[x * layers + i];
        if (cover >= 0.5) {
          front = i;
          break;
        }
        if (cover > -0.5) {
          front = -2;
          break;
        }
      }
      if (front >= 0) {
        const colour = colours[front];
        pixels[offset] = colour[0];
        pixels[offset + 1] = colour[1];
        pixels[offset + 2] = colour[2];
        continue;
      }
      let r = sky[0];
      let g = sky[1];
      let b = sky[2];
      if (glowRow) {
        const dx = columns[x] - disc.x;
        const squared = dx * dx + dy * dy;
        if (squared < glowRadius * glowRadius) {
          const distance = Math.sqrt(squared);
          const t = distance < disc.radius ? 0.92 : 0.55 * (1 - (distance - disc.radius) / (glowRadius - disc.radius)) ** 2;
          r += (glow[0] - r) * t;
          g += (glow[1] - g) * t;
          b += (glow[2] - b) * t;
        }
      }
      if (front === -2) {
        for (let i = 0; i < layers; i++) {
          if (y < topRows[i]) continue;
          // One pixel of soft edge keeps the ridge lines smooth at every size.
          const cover = centre - ridgeRows[x * layers + i];
          if (cover <= -0.5) continue;
          const t = cover >= 0.5 ? 1 : cover + 0.5;
          const colour = colours[i];
          r += (colour[0] - r) * t;
          g += (colour[1] - g) * t;
          b += (colour[2] - b) * t;
        }
      }
      pixels[offset] = r;
      pixels[offset + 1] = g;
      pixels[offset + 2] = b;
    }
  }
}

/**
 * A binary PPM of the drawn scene: what the encoder reads. `reuse`, a buffer of an earlier
 * call, is drawn into again when it has the right size, which spares the allocation.
 */
export function ppmOf(scene, width, height, window, reuse) {
  const header = Buffer.from(`P6\n${width} ${height}\n255\n`, 'latin1');
  const size = header.length + width * height * 3;
  // Every byte is drawn below, so the buffer needs no clearing first.
  const image = reuse?.length === size ? reuse : Buffer.allocUnsafe(size);
  header.copy(image);
  // A clamped view rounds each channel instead of wrapping it.
  const pixels = new Uint8ClampedArray(image.buffer, image.byteOffset + header.length, width * height * 3);
  drawScene(scene, pixels, width, height, window);
  return image;
}
