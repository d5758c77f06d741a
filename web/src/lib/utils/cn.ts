import { type ClassValue, clsx } from 'clsx';
import { createTailwindMerge } from 'tailwind-merge';
import { classConfig } from 'virtual:kelvoranth-class-groups';

/** tailwind-merge with the class groups the page's code writes (build-plugins/class-groups.ts). */
const twMerge = createTailwindMerge(classConfig);

/**
 * Joins class names and lets later Tailwind utilities override earlier ones,
 * so a caller's `className` wins over a component's defaults.
 */
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
