// Turns catalogue entries into the list of picture files to write, refusing entries whose
// paths would land anywhere but the page's picture folders.

export const HERO_PICTURE = '/qel7/hero-bg.webp';

/** The picture sizes the page ships, by the aspect the catalogue gives, with their thumbnails. */
export const PICTURE_SIZES = [
  { width: 3200, height: 1641, screen: { width: 1600, height: 821 }, thumb: { width: 320, height: 180 } },
  { width: 2768, height: 1641, screen: { width: 1600, height: 949 }, thumb: { width: 320, height: 208 } },
  { width: 2707, height: 2000, screen: { width: 1600, height: 1182 }, thumb: { width: 320, height: 180 } },
];

/** Where the screen-sized copy of the default picture lies. */
export const HERO_SCREEN = '/qel7/screen/hero-bg.webp';

const FOLDERS = {
  art: { src: '/qel7/art/', screen: '/qel7/art/screen/', thumb: '/qel7/art/thumbs/' },
  shot: { src: '/qel7/shots/', screen: '/qel7/shots/screen/', thumb: '/qel7/shots/thumbs/' },
};

// Lower-case words of letters and digits joined by hyphens: safe as a file name everywhere.
const PLAIN_ID = /^[a-z0-9]+(?:-[a-z0-9]+)*$/;

function sizeFor(entry) {
  const size = PICTURE_SIZES.find(({ width, height }) => Math.abs(entry.aspect - width / height) < 5e-4);
  if (!size) throw new Error(`Picture "${entry.id}" has the aspect ${entry.aspect}, which no picture size has.`);
  return size;
}

function expectPath(entry, field, wanted) {
  if (entry[field] !== wanted) {
    throw new Error(`Picture "${entry.id}" has the ${field} "${entry[field]}"; it must be "${wanted}".`);
  }
}

/**
 * One job per file: `{ path, width, height, scene, window? }`, `path` relative to the output
 * folder. Screenshots (entries with a group) share their group's colours.
 */
export function planPictures(entries) {
  const jobs = [];
  const seen = new Set();
  for (const entry of entries) {
    if (typeof entry.id !== 'string' || !PLAIN_ID.test(entry.id)) {
      throw new Error(`Picture id ${JSON.stringify(entry.id)} is not a plain file name.`);
    }
    if (seen.has(entry.id)) throw new Error(`Picture id "${entry.id}" appears twice.`);
    seen.add(entry.id);
    const folders = entry.group === undefined ? FOLDERS.art : FOLDERS.shot;
    const file = `${entry.id}.webp`;
    const hero = entry.src === HERO_PICTURE && entry.group === undefined;
    if (!hero) expectPath(entry, 'src', folders.src + file);
    expectPath(entry, 'screen', hero ? HERO_SCREEN : folders.screen + file);
    expectPath(entry, 'thumb', folders.thumb + file);
    const size = sizeFor(entry);
    const scene = {
      paletteSeed: entry.group ?? entry.id,
      layoutSeed: entry.id,
      aspect: size.width / size.height,
      anchor: entry.anchor,
    };
    jobs.push({ path: entry.src.slice(1), width: size.width, height: size.height, scene, kind: 'picture' });
    jobs.push({ path: entry.screen.slice(1), width: size.screen.width, height: size.screen.height, scene, kind: 'picture' });
    jobs.push({ path: entry.thumb.slice(1), width: size.thumb.width, height: size.thumb.height, scene, kind: 'thumb' });
  }
  const heroes = entries.filter((entry) => entry.src === HERO_PICTURE).length;
  if (heroes > 1) throw new Error(`${heroes} pictures claim ${HERO_PICTURE}; only the default one may.`);
  return jobs;
}

/**
 * The part of the scene a thumbnail shows: the whole height, or the whole width when the
 * thumbnail is taller than the picture, centred on the other axis.
 */
export function thumbWindow(aspect, width, height) {
  const thumbAspect = width / height;
  if (thumbAspect <= aspect) {
    const spanX = thumbAspect;
    return { x0: (aspect - spanX) / 2, y0: 0, spanX, spanY: 1 };
  }
  const spanY = aspect / thumbAspect;
  return { x0: 0, y0: (1 - spanY) / 2, spanX: aspect, spanY };
}
