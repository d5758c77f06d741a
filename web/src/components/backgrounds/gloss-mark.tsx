import { useId } from 'react';
import { BRAND_MARK, BRAND_WAVES } from './brand-mark';

/** The still drawing of the brand mark, shown where the animated one cannot run. */
export function GlossMark({ className }: { className?: string }) {
  const id = useId().replace(/:/g, '');
  const ref = (name: string) => `url(#${id}-${name})`;
  return (
    <svg viewBox="0 0 512 512" className={className} aria-hidden="true" focusable="false">
      <defs>
        <radialGradient id={`${id}-body`} cx="0.36" cy="0.3" r="0.8">
          <stop offset="0" stopColor="#3A3FB0" />
          <stop offset="0.55" stopColor="#1A1E5E" />
          <stop offset="1" stopColor="#0A0C2C" />
        </radialGradient>
        <radialGradient id={`${id}-glow`} cx="0.66" cy="0.66" r="0.45">
          <stop offset="0" stopColor="#FF649F" stopOpacity="0.95" />
          <stop offset="0.6" stopColor="#C52D78" stopOpacity="0.8" />
          <stop offset="1" stopColor="#C52D78" stopOpacity="0" />
        </radialGradient>
        <radialGradient id={`${id}-rim`} cx="0.5" cy="0.5" r="0.5">
          <stop offset="0.78" stopColor="#FF649F" stopOpacity="0" />
          <stop offset="0.93" stopColor="#B04CFF" stopOpacity="0.45" />
          <stop offset="1" stopColor="#7FE6FF" stopOpacity="0.85" />
        </radialGradient>
        <linearGradient id={`${id}-diag`} x1="0.2" y1="0.15" x2="0.85" y2="0.95">
          <stop offset="0.45" stopColor="#fff" stopOpacity="0" />
          <stop offset="1" stopColor="#fff" stopOpacity="1" />
        </linearGradient>
        <mask id={`${id}-lower-right`}>
          <rect width="512" height="512" fill={ref('diag')} />
        </mask>
        <linearGradient id={`${id}-window`} x1="0.2" y1="0.05" x2="0.45" y2="0.5">
          <stop offset="0" stopColor="#fff" stopOpacity="0.85" />
          <stop offset="1" stopColor="#fff" stopOpacity="0.08" />
        </linearGradient>
      </defs>
      <circle cx="256" cy="256" r="256" fill={ref('body')} />
      <circle cx="256" cy="256" r="256" fill={ref('glow')} />
      <circle cx="256" cy="256" r="256" fill={ref('rim')} mask={ref('lower-right')} />
      <path d={BRAND_WAVES} fill="#FF9CC6" fillOpacity="0.85" transform="translate(4 6)" />
      <path d={BRAND_WAVES} fill="#06071E" />
      <path d="M86 196 A176 176 0 0 1 250 64 L246 104 A136 136 0 0 0 124 200 Z" fill={ref('window')} />
      <circle cx="176" cy="150" r="13" fill="#fff" />
    </svg>
  );
}

export { BRAND_MARK };
