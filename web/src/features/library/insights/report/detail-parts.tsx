import type { ReactNode } from 'react';
import { cn } from '@/lib/utils/cn';
import type { Tone } from './report-logic';

const TONES: Readonly<Record<Tone, string>> = { warn: 'text-warn', bad: 'text-bad' };

export function toneClass(tone: Tone | undefined): string | undefined {
  return tone ? TONES[tone] : undefined;
}

/** One label and value line of a session's details. */
export function DetailRow({ label, value, note, tone }: { label: string; value: ReactNode; note?: string; tone?: Tone }) {
  return (
    <div className="flex items-baseline justify-between gap-3 py-1 text-secondary">
      <span className="text-fg-2">
        {label}
        {note && <span className="ms-1.5 text-caption text-fg-4">{note}</span>}
      </span>
      <span dir="ltr" className={cn('shrink-0 whitespace-nowrap text-end font-medium text-fg', toneClass(tone))}>
        {value}
      </span>
    </div>
  );
}

export function DetailSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-1">
      <h5 className="font-semibold text-caption text-fg-3 uppercase tracking-wide">{title}</h5>
      {children}
    </section>
  );
}

/** An id or name as the back end gave it, in a small chip. */
export function Chip({ children, tone }: { children: ReactNode; tone?: Tone }) {
  return (
    <li
      dir="ltr"
      className={cn(
        'rounded-sm border border-line bg-fill-2 px-1.5 py-0.5 font-mono text-caption text-fg-2',
        tone === 'warn' && 'border-warn/40 bg-warn/10 text-warn',
      )}
    >
      {children}
    </li>
  );
}
