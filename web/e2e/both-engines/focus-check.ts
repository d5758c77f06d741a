import type { Area, EnginePage } from '../engine/engine';
import { untilAtRest } from '../engine/wait';
import { decodePng } from '../png';

// What a player on the keyboard must see at every stop: the focused element shown whole inside
// the window, and a ring around it that stands out from what lies behind it. The ring's colours
// come from the element's computed outline and box shadow; what lies behind comes from the
// screenshot's pixels just outside the ring, so a picture behind counts as it is drawn.

/** The contrast a focus ring needs against what surrounds it. */
export const RING_CONTRAST = 3;

export interface FocusStop {
  /** The focused element, as a player would name it: its label, else its text. */
  name: string;
  tag: string;
  /** Why it is not shown whole, or null when it is. */
  hidden: string | null;
  /** The ring's colours as drawn (the element's opacity taken in), 0–255 with alpha 0–1. */
  ring: [number, number, number, number][];
  /** The box the ring's outer band ends at, and whether the ring is drawn inside the element's edge. */
  box: { left: number; top: number; right: number; bottom: number };
  inset: boolean;
  viewport: { width: number; height: number };
}

/** Reads the focused element; null while the focus is on the page itself, or when asked for a shown one and it is not. */
function readFocus(onlyShown: boolean): FocusStop | null {
  const element = document.activeElement;
  if (!(element instanceof HTMLElement) || element === document.body) return null;
  const labelledBy = element.getAttribute('aria-labelledby');
  const label = element.getAttribute('aria-label') ?? (labelledBy ? document.getElementById(labelledBy)?.textContent : null);
  const name = (label ?? element.textContent ?? '').trim().replace(/\s+/g, ' ').slice(0, 60);
  const rect = element.getBoundingClientRect();
  const style = getComputedStyle(element);

  // A colour in any of the engine's syntaxes (rgb, color(srgb …), oklab …) as drawn on a canvas.
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = 1;
  const context = canvas.getContext('2d', { willReadFrequently: true })!;
  const rgba = (colour: string): [number, number, number, number] => {
    context.clearRect(0, 0, 1, 1);
    context.fillStyle = '#000';
    context.fillStyle = colour;
    context.fillRect(0, 0, 1, 1);
    const [r, g, b, a] = context.getImageData(0, 0, 1, 1).data;
    return [r!, g!, b!, a! / 255];
  };

  let opacity = 1;
  let hidden: string | null = null;
  for (let node: Element | null = element; node; node = node.parentElement) {
    const own = getComputedStyle(node);
    opacity *= Number(own.opacity);
    if (own.visibility !== 'visible') hidden = `visibility ${own.visibility}`;
  }
  const outline = style.outlineStyle !== 'none' ? Number.parseFloat(style.outlineWidth) : 0;
  const offset = Number.parseFloat(style.outlineOffset) || 0;
  const inset = offset < 0;
  const reach = inset ? 0 : Math.max(0, offset + outline);
  const box = { left: rect.left - reach, top: rect.top - reach, right: rect.right + reach, bottom: rect.bottom + reach };
  if (rect.width === 0 || rect.height === 0) hidden = 'no size';
  else if (opacity < 0.99) hidden = `opacity ${opacity.toFixed(2)}`;
  else if (box.left < 0 || box.top < 0 || box.right > innerWidth || box.bottom > innerHeight)
    hidden = `outside the window (${Math.round(box.left)},${Math.round(box.top)} to ${Math.round(box.right)},${Math.round(box.bottom)})`;
  else
    for (let node = element.parentElement; node && node !== document.body; node = node.parentElement) {
      const own = getComputedStyle(node);
      if (own.overflowX === 'visible' && own.overflowY === 'visible') continue;
      const clip = node.getBoundingClientRect();
      if (box.left < clip.left - 0.5 || box.top < clip.top - 0.5 || box.right > clip.right + 0.5 || box.bottom > clip.bottom + 0.5) {
        hidden = `ring clipped by ${node.tagName.toLowerCase()}.${[...node.classList].slice(0, 4).join('.')}`;
        break;
      }
    }

  const ring: [number, number, number, number][] = [];
  if (outline > 0) ring.push(rgba(style.outlineColor));
  // Each shadow's colour leads or ends its entry; only spread shadows (no blur) are ring bands.
  for (const shadow of style.boxShadow === 'none' ? [] : style.boxShadow.split(/,(?![^(]*\))/)) {
    const colour = /(?:rgba?|color|oklab|oklch|lab|lch|hsla?)\([^)]*\)|#[0-9a-f]{3,8}\b/i.exec(shadow)?.[0];
    const lengths = shadow.replace(colour ?? '', '').match(/-?[\d.]+px/g)?.map(Number.parseFloat) ?? [];
    if (colour && lengths.length >= 4 && lengths[2] === 0 && lengths[3]! > 0) ring.push(rgba(colour));
  }
  for (const colour of ring) colour[3] *= opacity;
  if (onlyShown && hidden !== null) return null;
  const viewport = { width: innerWidth, height: innerHeight };
  return { name, tag: element.tagName.toLowerCase(), hidden, ring: ring.filter((colour) => colour[3] > 0), box, inset, viewport };
}

/** The points of a band just outside a box, along the middle of each side (corners are round), inside the viewport. */
function surroundings(stop: FocusStop): [number, number][] {
  const { left, top, right, bottom } = stop.box;
  // The ring's bands reach to the box; just past it lies what surrounds the element.
  const gap = stop.inset ? 1 : 2;
  const points: [number, number][] = [];
  for (let step = 1; step < 8; step += 1) {
    const share = 0.2 + (0.6 * step) / 8;
    const x = left + (right - left) * share;
    const y = top + (bottom - top) * share;
    for (const depth of [gap, gap + 1]) {
      points.push([x, top - depth], [x, bottom + depth], [left - depth, y], [right + depth, y]);
    }
  }
  return points.filter(([x, y]) => x >= 0 && y >= 0 && x < stop.viewport.width && y < stop.viewport.height);
}

/** The smallest part of the viewport, in whole pixels, that holds every point. */
function areaOf(points: [number, number][]): Area {
  const xs = points.map(([x]) => Math.floor(x));
  const ys = points.map(([, y]) => Math.floor(y));
  const x = Math.min(...xs);
  const y = Math.min(...ys);
  return { x, y, width: Math.max(...xs) - x + 1, height: Math.max(...ys) - y + 1 };
}

/** The pixels at the points, from a screenshot of the area that holds them (or of the whole viewport). */
async function pixelsAt(page: EnginePage, stop: FocusStop, points: [number, number][]): Promise<number[][]> {
  if (points.length === 0) return [];
  const shot = await page.screenshotOf(areaOf(points));
  const picture = decodePng(shot.png);
  const area = shot.area ?? { x: 0, y: 0, ...stop.viewport };
  const scale = picture.width / area.width;
  return points.map(([x, y]) => picture.rgb(Math.floor((x - area.x) * scale), Math.floor((y - area.y) * scale)));
}

const luminance = ([r, g, b]: number[]) => {
  const channel = (value: number) => {
    const c = value / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r!) + 0.7152 * channel(g!) + 0.0722 * channel(b!);
};

export const contrast = (a: number[], b: number[]) => {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light! + 0.05) / (dark! + 0.05);
};

/** The ring's best contrast against one pixel behind it: a band with alpha is drawn over that pixel. */
function ringContrast(ring: FocusStop['ring'], pixel: number[]): number {
  return Math.max(
    0,
    ...ring.map(([r, g, b, a]) => contrast([r * a + pixel[0]! * (1 - a), g * a + pixel[1]! * (1 - a), b * a + pixel[2]! * (1 - a)], pixel)),
  );
}

export interface RingReport extends FocusStop {
  /** The ring's lowest contrast against the pixels around it. */
  contrast: number;
}

/**
 * Waits until the focus rests on an element shown whole inside the window (a smooth scroll
 * bringing it in may still be under way), then measures its ring against what surrounds it.
 */
export async function focusStop(page: EnginePage): Promise<RingReport> {
  let stop: FocusStop;
  try {
    // A ring's colours may still be fading in with the element's own transitions: read once the page is at rest.
    stop = await untilAtRest(page, ['the focused element to be shown whole', 'the focused element to stay shown whole'], readFocus, true);
  } catch (error) {
    throw new Error(`${(error as Error).message}; the focus: ${JSON.stringify(await page.evaluate(readFocus, false))}`);
  }
  const pixels = await pixelsAt(page, stop, surroundings(stop));
  const lowest = pixels.length === 0 ? 0 : Math.min(...pixels.map((pixel) => ringContrast(stop.ring, pixel)));
  return { ...stop, contrast: Math.round(lowest * 100) / 100 };
}
