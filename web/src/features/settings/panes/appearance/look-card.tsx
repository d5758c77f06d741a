import { Check, Plus } from 'lucide-react';
import { lookColours } from '@/lib/appearance/colours';
import type { LookSpec } from '@/lib/appearance/looks';

/** A 16:10 miniature of a look, drawn from its derived colours, with its name under it. */
export function LookMiniature({ spec, name, current }: { spec: LookSpec; name: string; current: boolean }) {
  const colours = lookColours(spec);
  return (
    <span className="flex flex-col gap-1.5">
      <span
        className="relative block aspect-[16/10] overflow-hidden rounded-md border border-line group-data-[state=checked]:border-accent"
        style={{ background: colours['--color-ground'] }}
      >
        <span
          className="absolute inset-y-0 start-0 w-[28%] border-e"
          style={{ background: colours['--color-sidebar'], borderColor: colours['--color-line'] }}
        />
        <span className="absolute start-[36%] top-[24%] flex w-[56%] flex-col gap-1.5">
          <span className="block h-1.5 w-3/4 rounded-full" style={{ background: colours['--color-fg'] }} />
          <span className="block h-1.5 w-1/2 rounded-full" style={{ background: colours['--color-fg-3'] }} />
          <span className="mt-2 block h-2 w-1/4 rounded-full" style={{ background: colours['--color-accent'] }} />
        </span>
      </span>
      <span className="flex items-center gap-1 text-secondary text-fg-2">
        <span className="truncate">{name}</span>
        {current && <Check aria-hidden className="size-3.5 shrink-0 text-accent-fg" />}
      </span>
    </span>
  );
}

export function NewLookCard({ label, hint, onClick }: { label: string; hint: string; onClick: () => void }) {
  return (
    <button
      type="button"
      title={hint}
      onClick={onClick}
      className="flex flex-col gap-1.5 rounded-md text-start"
    >
      <span className="flex aspect-[16/10] items-center justify-center rounded-md border border-dashed border-line-2 text-fg-3 hover:bg-fill-1">
        <Plus aria-hidden className="size-5" />
      </span>
      <span className="text-secondary text-fg-2">{label}</span>
    </button>
  );
}
