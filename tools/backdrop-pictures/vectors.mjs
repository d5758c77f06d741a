// The two vector placeholders: the game's logo and the update screen's tiled texture.

/** A wide emblem-and-bars stand-in for the game's logo: plainly not a real mark. */
export const GAME_LOGO = `<svg xmlns="http://www.w3.org/2000/svg" width="600" height="200" viewBox="0 0 600 200">
  <defs>
    <linearGradient id="fill" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fff6e8"/>
      <stop offset="1" stop-color="#f0b46a"/>
    </linearGradient>
  </defs>
  <g fill="url(#fill)">
    <path d="M100 20 L180 100 L100 180 L20 100 Z M100 60 L60 100 L100 140 L140 100 Z" fill-rule="evenodd"/>
    <circle cx="100" cy="100" r="18"/>
    <rect x="210" y="52" width="360" height="34" rx="17"/>
    <rect x="210" y="114" width="250" height="34" rx="17" opacity="0.8"/>
  </g>
</svg>
`;

const TILE = 240;

// Eight simple line icons in a 24-pixel box.
const ICONS = [
  '<circle cx="12" cy="12" r="8"/>',
  '<rect x="4" y="4" width="16" height="16" rx="3"/>',
  '<path d="M12 4 L20 19 H4 Z"/>',
  '<path d="M12 5 V19 M5 12 H19"/>',
  '<path d="M3 12 Q7.5 6 12 12 T21 12"/>',
  '<path d="M12 3 L21 12 L12 21 L3 12 Z"/>',
  '<path d="M12 4 V15 M7 10 L12 15 L17 10 M4 20 H20"/>',
  '<path d="M12 3 V8 M12 16 V21 M3 12 H8 M16 12 H21"/>',
];

/** Icons on a staggered 60-pixel grid, none crossing the tile's edge, so tiles meet without a seam. */
export const UPDATE_TILE = (() => {
  const placed = ICONS.map((icon, i) => {
    const row = Math.floor(i / 2);
    const x = 18 + (i % 2) * 120 + (row % 2) * 60;
    const y = 18 + row * 60;
    return `  <g transform="translate(${x} ${y})">${icon}</g>`;
  });
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${TILE}" height="${TILE}" viewBox="0 0 ${TILE} ${TILE}" fill="none" stroke="#ffffff" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round">
${placed.join('\n')}
</svg>
`;
})();

export const VECTOR_FILES = [
  { path: 'qel7/logo.svg', text: GAME_LOGO },
  { path: 'patterns/update-tile.svg', text: UPDATE_TILE },
];
