import { type ClassValue, clsx } from 'clsx';
import { extendTailwindMerge } from 'tailwind-merge';

/**
 * The style sheet's own type scale: without it `text-caption` reads as a colour and a later
 * `text-fg-3` would drop the size.
 */
const twMerge = extendTailwindMerge({
  extend: { theme: { text: ['caption', 'secondary', 'body', 'lead', 'section', 'title', 'hero'] } },
});

/**
 * Joins class names and lets later Tailwind utilities override earlier ones,
 * so a caller's `className` wins over a component's defaults.
 */
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
