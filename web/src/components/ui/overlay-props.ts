import type { ReactElement, ReactNode } from 'react';

// What the overlays' first-screen stand-ins and their late-loaded parts share: the parts
// import these from here, never from the stand-ins that load them.

export const TOOLTIP_DELAY_MS = 350;

export type TooltipProps = {
  label: ReactNode;
  /** One element that takes a ref and pointer handlers (a button, a link). */
  children: ReactElement;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
  /** A disabled tooltip never opens; the child is left as it is. */
  disabled?: boolean;
  className?: string;
};

export type DropdownContentProps = {
  children: ReactNode;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
  sideOffset?: number;
  className?: string;
};

export type ContextMenuProps = {
  /** The area that opens the menu on a secondary click: one element that takes a ref. */
  children: ReactElement;
  /** The menu's items. */
  menu: ReactNode;
  onOpenChange?: (open: boolean) => void;
  /** A disabled area keeps the browser's own behaviour. */
  disabled?: boolean;
  className?: string;
};

export type MenuItemProps = {
  children: ReactNode;
  /** An icon element, such as a lucide icon; it is sized by the item. */
  icon?: ReactNode;
  onSelect?: (event: Event) => void;
  disabled?: boolean;
  tone?: 'default' | 'danger';
  className?: string;
};
