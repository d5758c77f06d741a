// The layers over the player's own pictures, top of the list drawn first: a soft light from
// above, a fine grain, and the two shades the hero's text reads against.

const GROUND = '12 11 16';

const GRAIN_TILE =
  "url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='160' height='160'%3E" +
  "%3Cfilter id='n'%3E%3CfeTurbulence type='fractalNoise' baseFrequency='0.9' numOctaves='2' stitchTiles='stitch'/%3E" +
  "%3CfeColorMatrix values='0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0.55 0 0 0 0'/%3E%3C/filter%3E" +
  "%3Crect width='160' height='160' filter='url(%23n)'/%3E%3C/svg%3E\")";

const LAYERS = {
  light: { backgroundImage: 'radial-gradient(ellipse 120% 80% at 70% -10%, rgb(255 255 255 / 0.1) 0%, transparent 55%)' },
  grain: { backgroundImage: GRAIN_TILE, backgroundSize: '160px 160px', opacity: 0.09, mixBlendMode: 'overlay' },
  left: {
    backgroundImage: `linear-gradient(to right, rgb(${GROUND} / 0.78) 0%, rgb(${GROUND} / 0.45) 40%, rgb(${GROUND} / 0) 70%)`,
  },
  top: {
    backgroundImage: `linear-gradient(to bottom, rgb(${GROUND} / 0.35) 0%, rgb(${GROUND} / 0) 22%, rgb(${GROUND} / 0) 55%, rgb(${GROUND} / 0.92) 92%, #0c0b10 100%)`,
  },
} as const;

export function AmbientOverlays() {
  return (
    <>
      {Object.entries(LAYERS).map(([name, style]) => (
        <div key={name} data-layer={name} className="absolute inset-0" style={style} />
      ))}
    </>
  );
}
