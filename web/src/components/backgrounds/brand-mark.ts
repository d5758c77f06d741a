/** The upper wave, drawn clockwise so that it cuts through the disc under the non-zero rule. */
function wave(dy: number): string {
  const y = (value: number) => Math.round((value + dy) * 1000) / 1000;
  return [
    `M96.6 ${y(172)}`,
    `C120 ${y(150)} 145 ${y(128)} 176 ${y(128)}`,
    `C226 ${y(128)} 286 ${y(200)} 336 ${y(200)}`,
    `C367 ${y(200)} 392 ${y(178)} 415.7 ${y(156)}`,
    `L415.7 ${y(201.9)}`,
    `C392 ${y(223.9)} 367 ${y(245.9)} 336 ${y(245.9)}`,
    `C286 ${y(245.9)} 226 ${y(173.9)} 176 ${y(173.9)}`,
    `C145 ${y(173.9)} 120 ${y(195.9)} 96.6 ${y(217.9)}`,
    'Z',
  ].join(' ');
}

/** The second wave sits this far below the first. */
export const WAVE_GAP = 138.057;

/** The brand's wave figure: the two waves without the disc. */
export const BRAND_WAVES = `${wave(0)} ${wave(WAVE_GAP)}`;

/** The brand mark in a 512 by 512 box: a disc (counter-clockwise) cut by the two waves. */
export const BRAND_MARK = `M256 0 A256 256 0 1 0 256 512 A256 256 0 1 0 256 0 Z ${BRAND_WAVES}`;
