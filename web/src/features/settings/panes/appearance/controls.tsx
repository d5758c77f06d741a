import { cn } from '@/lib/utils/cn';

export function Swatches({
  colours,
  chosen,
  nameOf,
  onPick,
}: {
  colours: readonly string[];
  chosen: string;
  nameOf: (colour: string) => string;
  onPick: (colour: string) => void;
}) {
  return (
    <>
      {colours.map((colour) => {
        const on = colour === chosen.toLowerCase();
        return (
          <button
            key={colour}
            type="button"
            aria-label={nameOf(colour)}
            aria-pressed={on}
            data-swatch=""
            title={colour}
            onClick={() => onPick(colour)}
            className={cn(
              'size-6 rounded-full border border-line-2',
              on && 'ring-2 ring-accent ring-offset-2 ring-offset-ground',
            )}
            style={{ background: colour }}
          />
        );
      })}
    </>
  );
}

export function ColourInput({ value, label, onPick }: { value: string; label: string; onPick: (colour: string) => void }) {
  return (
    <input
      type="color"
      value={value}
      aria-label={label}
      title={label}
      onChange={(event) => onPick(event.target.value)}
      className="h-6 w-8 cursor-pointer rounded-sm border border-line-2 bg-transparent"
    />
  );
}

export function Slider({
  value,
  max,
  label,
  shown,
  onChange,
}: {
  value: number;
  max: number;
  label: string;
  shown: string;
  onChange: (value: number) => void;
}) {
  return (
    <span className="flex items-center gap-3">
      <input
        type="range"
        min={0}
        max={max}
        step={1}
        value={value}
        aria-label={label}
        aria-valuetext={shown}
        onChange={(event) => onChange(Number(event.target.value))}
        className="w-[160px] accent-accent"
      />
      <span className="w-10 text-end text-secondary text-fg-2 tabular-nums">{shown}</span>
    </span>
  );
}
