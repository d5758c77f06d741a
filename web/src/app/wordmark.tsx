import { PawPrint } from 'lucide-react';

/**
 * The product name as a wordmark: its first word in the display font, anything after it
 * in the script font in the accent colour.
 */
export function Wordmark({ name, paws = false }: { name: string; paws?: boolean }) {
  const space = name.indexOf(' ');
  const head = space < 0 ? name : name.slice(0, space);
  const tail = space < 0 ? '' : name.slice(space + 1);
  return (
    <span className="inline-flex items-baseline gap-1 whitespace-nowrap">
      <span className="font-display text-[22px] leading-none font-extrabold tracking-tight text-fg">{head}</span>
      {tail && <span className="font-script text-[22px] leading-none text-accent-fg">{tail}</span>}
      {paws && <PawPrint aria-hidden="true" className="size-4 self-center text-accent-fg" />}
    </span>
  );
}
