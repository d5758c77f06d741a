import type { ComponentPropsWithRef } from 'react';
import { cn } from '@/lib/utils/cn';

const fieldLook = cn(
  'w-full rounded-md border border-line bg-fill-1 px-3 text-body text-fg',
  'transition-[background-color,border-color] duration-150 placeholder:text-fg-4 hover:border-line-2',
  // The page's own focus ring marks the field: a faint border alone is lost on the dialog's glass.
  'focus-visible:bg-fill-2',
);

/** The page's single-line input. Every other property goes to the input. */
export function TextField({ className, ...props }: ComponentPropsWithRef<'input'>) {
  return <input type="text" spellCheck={false} className={cn(fieldLook, 'h-9', className)} {...props} />;
}

/** The page's multi-line input: grows only downwards. */
export function TextArea({ className, ...props }: ComponentPropsWithRef<'textarea'>) {
  return (
    <textarea spellCheck={false} className={cn(fieldLook, 'min-h-24 resize-y py-2 leading-5', className)} {...props} />
  );
}
