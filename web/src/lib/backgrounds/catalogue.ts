import type { Backdrop } from './types';

const ART = '/qel7/art';
const ART_THUMBS = '/qel7/art/thumbs';
const SHOTS = '/qel7/shots';
const SHOT_THUMBS = '/qel7/shots/thumbs';
// Artwork and screenshots are 1641 pixels high.
const TALL = 1641;

const art = (id: string, name: string, aspect: number, anchor: number, target: number, ty: number): Backdrop => ({
  id,
  name,
  src: `${ART}/${id}.webp`,
  width: Math.round(aspect * TALL),
  screen: `${ART}/screen/${id}.webp`,
  thumb: `${ART_THUMBS}/${id}.webp`,
  aspect,
  anchor,
  target,
  ty,
});

const shot = (group: string, number: number, anchor: number): Backdrop => {
  const id = `${group.toLowerCase().replaceAll(' ', '-')}-${String(number).padStart(2, '0')}`;
  return {
    id,
    name: `${group} ${number}`,
    group,
    src: `${SHOTS}/${id}.webp`,
    width: 3200,
    screen: `${SHOTS}/screen/${id}.webp`,
    thumb: `${SHOT_THUMBS}/${id}.webp`,
    aspect: 3200 / 1641,
    anchor,
    target: 0.72,
    ty: 0.3,
  };
};

/** The first artwork entry: the library's picture until the player picks another. */
const DEFAULT_ENTRY: Backdrop = {
  id: 'hero-vista',
  name: 'Hero Vista',
  src: '/qel7/hero-bg.webp',
  width: 2707,
  screen: '/qel7/screen/hero-bg.webp',
  thumb: `${ART_THUMBS}/hero-vista.webp`,
  aspect: 1.3535,
  anchor: 0.7067,
  target: 0.816,
  ty: 1,
};

const ARTWORK: readonly Backdrop[] = [
  DEFAULT_ENTRY,
  art('harbour-at-dusk', 'Harbour at Dusk', 3200 / 1641, 0.957, 0.72, 0.3),
  art('glass-orchard', 'Glass Orchard', 3200 / 1641, 0.464, 0.72, 0.5),
  art('lantern-market', 'Lantern Market', 2768 / 1641, 0.636, 0.5, 0.1),
  art('ridge-of-echoes', 'Ridge of Echoes', 3200 / 1641, 0.979, 0.72, 0),
  art('sunken-arcade', 'Sunken Arcade', 3200 / 1641, 1.0, 0.72, 0.3),
  art('tidewater-gate', 'Tidewater Gate', 2768 / 1641, 0.571, 1, 0.2),
  art('copper-steppe', 'Copper Steppe', 3200 / 1641, 0.893, 0.72, 0.5),
  art('amber-causeway', 'Amber Causeway', 3200 / 1641, 0.614, 0.72, 0.2),
  art('silent-foundry', 'Silent Foundry', 2768 / 1641, 0.55, 0.74, 0.4),
  art('willow-terrace', 'Willow Terrace', 3200 / 1641, 0.485, 0.72, 0.2),
  art('frost-meridian', 'Frost Meridian', 3200 / 1641, 0.936, 0.72, 0.3),
  art('cinder-vale', 'Cinder Vale', 2768 / 1641, 0.807, 1, 0.3),
  art('moonlit-atrium', 'Moonlit Atrium', 3200 / 1641, 0.507, 0.72, 0.5),
  art('ivory-bastion', 'Ivory Bastion', 3200 / 1641, 0.721, 0.72, 0.5),
  art('mirror-lake', 'Mirror Lake', 3200 / 1641, 0.528, 0.72, 0.1),
  art('crimson-aviary', 'Crimson Aviary', 3200 / 1641, 0.657, 0.72, 0.5),
  art('saltwind-pier', 'Saltwind Pier', 2768 / 1641, 0.7, 0.5, 0.3),
  art('hollow-spire', 'Hollow Spire', 3200 / 1641, 0.85, 0.72, 0.1),
  art('velvet-canyon', 'Velvet Canyon', 3200 / 1641, 0.764, 0.72, 0),
  art('ember-quay', 'Ember Quay', 3200 / 1641, 0.678, 0.72, 0.4),
  art('sable-garden', 'Sable Garden', 3200 / 1641, 0.743, 0.72, 0.5),
  art('northern-lights', 'Northern Lights', 3200 / 1641, 0.828, 0.72, 0.1),
  art('drift-observatory', 'Drift Observatory', 2768 / 1641, 0.914, 0.5, 0.2),
  art('cobalt-ferry', 'Cobalt Ferry', 3200 / 1641, 0.786, 0.72, 0.3),
  art('verdant-loop', 'Verdant Loop', 3200 / 1641, 0.593, 0.72, 0.5),
  art('lumen-plaza', 'Lumen Plaza', 3200 / 1641, 0.871, 0.72, 0.5),
];

// The screenshot sets in order, each picture (`old-harbour-01`, `old-harbour-02`, …) by the point
// of it that should stay in view, in thousandths of its width. The table comes with the first
// screen, which shows one of them, so it is kept short.
const SHOT_SETS: readonly (readonly [string, readonly number[]])[] = [
  ["Old Harbour", [472, 547, 623, 698, 492, 568, 643, 718, 513, 588, 663, 739, 533, 608, 684, 478, 553, 629, 704, 498]],
  ["Glasswork District", [574, 649, 725, 519, 594, 670, 745, 539, 615, 690, 484, 560, 635, 710, 505, 580, 655, 731, 525]],
  ["High Moor", [600, 676, 751, 545, 621, 696, 490, 566, 641, 716, 511, 586, 661, 737]],
  ["Night Market", [531, 606, 682, 476]],
  ["Foundry Yard", [551, 627, 702, 496]],
  ["Bell Tower", [572, 647, 722, 517]],
  ["River Locks", [592, 668, 743, 537]],
  ["Salt Flats", [613, 688, 482, 558]],
  ["Orchard Rows", [633, 708, 503, 578]],
  ["Long Causeway", [653, 729, 523, 598, 674, 749, 543, 619, 694, 488, 564, 639, 714, 509, 584, 659, 735, 529, 604, 680, 474, 549, 625, 700, 494, 570, 645]],
  ["Ember Hall", [720, 515, 590, 665, 741, 535, 610]],
  ["Frost Gardens", [686, 480, 555, 631, 706, 501, 576, 651]],
  ["Sky Docks", [727, 521, 596, 672, 747, 541, 617]],
  ["Lantern Quarter", [692, 486, 562, 637, 712, 507]],
  ["Quiet Shore", [582, 657, 733, 527, 602, 678]],
];

const SCREENSHOTS: readonly Backdrop[] = SHOT_SETS.flatMap(([group, anchors]) =>
  anchors.map((anchor, index) => shot(group, index + 1, anchor / 1000)),
);

/** The built-in pictures: the artwork, then the screenshots in their groups. */
export const BACKDROPS: readonly Backdrop[] = [...ARTWORK, ...SCREENSHOTS];

export const ARTWORK_COUNT = ARTWORK.length;

export const DEFAULT_BACKDROP = DEFAULT_ENTRY.id;
