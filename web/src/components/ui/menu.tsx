import type { ReactElement, ReactNode } from 'react';
import type { ContextMenuProps, DropdownContentProps, MenuItemProps } from './overlay-props';
import { overlays } from './overlays';

export type { ContextMenuProps, DropdownContentProps, MenuItemProps } from './overlay-props';

// Until the menus' code arrives (just after the first frame), a trigger is drawn alone, as it
// looks, and no panel or item is drawn; a trigger pressed meanwhile (useEarlyPress) opens its
// menu as the code arrives, through `defaultOpen`.

export type DropdownProps = {
  children: ReactNode;
  modal?: boolean;
  open?: boolean;
  /** Open from its first frame: a trigger pressed before the menu's code arrived. */
  defaultOpen?: boolean;
  onOpenChange?: (open: boolean) => void;
};

/** The drop-down menu's root, holding its `DropdownTrigger` and `DropdownContent`. */
export function Dropdown(props: DropdownProps) {
  const parts = overlays.use();
  return parts ? <parts.RadixDropdown {...props} /> : props.children;
}

/** The element that opens the drop-down menu: one element that takes a ref. */
export function DropdownTrigger({ children }: { asChild: true; children: ReactElement }) {
  const parts = overlays.use();
  return parts ? <parts.RadixDropdownTrigger asChild>{children}</parts.RadixDropdownTrigger> : children;
}

/** The panel of a drop-down menu; place it inside a `Dropdown` beside its trigger. */
export function DropdownContent(props: DropdownContentProps) {
  const parts = overlays.use();
  return parts ? <parts.RadixDropdownContent {...props} /> : null;
}

export function ContextMenu(props: ContextMenuProps) {
  const parts = overlays.use();
  return parts ? <parts.RadixContextMenuFrame {...props} /> : props.children;
}

export function MenuItem(props: MenuItemProps) {
  const parts = overlays.use();
  return parts ? <parts.RadixMenuItem {...props} /> : null;
}

export function MenuSeparator(props: { className?: string }) {
  const parts = overlays.use();
  return parts ? <parts.RadixMenuSeparator {...props} /> : null;
}
