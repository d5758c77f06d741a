import * as RadixContextMenu from '@radix-ui/react-context-menu';
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import { createContext, useContext, type ReactElement, type ReactNode } from 'react';
import { cn } from '@/lib/utils/cn';

/** Which Radix menu the items sit in: both kinds share one item look. */
type MenuKind = 'dropdown' | 'context';
const MenuKindContext = createContext<MenuKind>('dropdown');

const panelClasses = 'glass z-50 min-w-44 overflow-hidden rounded-lg p-1 text-fg animate-fade-in-fast';

export type DropdownContentProps = {
  children: ReactNode;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
  sideOffset?: number;
  className?: string;
};

/** The panel of a drop-down menu; place it inside a `DropdownMenu.Root` beside its trigger. */
export function DropdownContent({ children, side = 'bottom', align = 'end', sideOffset = 6, className }: DropdownContentProps) {
  return (
    <DropdownMenu.Portal>
      <DropdownMenu.Content
        side={side}
        align={align}
        sideOffset={sideOffset}
        collisionPadding={8}
        className={cn(panelClasses, className)}
      >
        <MenuKindContext.Provider value="dropdown">{children}</MenuKindContext.Provider>
      </DropdownMenu.Content>
    </DropdownMenu.Portal>
  );
}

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

export function ContextMenu({ children, menu, onOpenChange, disabled, className }: ContextMenuProps) {
  return (
    <RadixContextMenu.Root onOpenChange={onOpenChange} modal={false}>
      <RadixContextMenu.Trigger asChild disabled={disabled}>
        {children}
      </RadixContextMenu.Trigger>
      <RadixContextMenu.Portal>
        <RadixContextMenu.Content collisionPadding={8} className={cn(panelClasses, className)}>
          <MenuKindContext.Provider value="context">{menu}</MenuKindContext.Provider>
        </RadixContextMenu.Content>
      </RadixContextMenu.Portal>
    </RadixContextMenu.Root>
  );
}

export type MenuItemProps = {
  children: ReactNode;
  /** An icon element, such as a lucide icon; it is sized by the item. */
  icon?: ReactNode;
  onSelect?: (event: Event) => void;
  disabled?: boolean;
  tone?: 'default' | 'danger';
  className?: string;
};

const itemClasses = cn(
  'flex h-8 cursor-default items-center gap-2.5 rounded-md px-2.5 text-body outline-none select-none',
  'data-[highlighted]:bg-fill-2 data-[disabled]:pointer-events-none data-[disabled]:text-fg-4',
  '[&_svg]:size-4 [&_svg]:shrink-0',
);

export function MenuItem({ children, icon, onSelect, disabled, tone = 'default', className }: MenuItemProps) {
  const kind = useContext(MenuKindContext);
  const Item = kind === 'context' ? RadixContextMenu.Item : DropdownMenu.Item;
  const danger = tone === 'danger';
  return (
    <Item
      onSelect={onSelect}
      disabled={disabled}
      data-tone={tone}
      className={cn(
        itemClasses,
        danger ? 'text-bad data-[highlighted]:bg-bad/15' : 'text-fg',
        className,
      )}
    >
      {icon !== undefined && (
        <span aria-hidden className={cn('inline-flex', danger ? 'text-bad' : 'text-fg-3')}>
          {icon}
        </span>
      )}
      <span className="min-w-0 flex-1 truncate">{children}</span>
    </Item>
  );
}

export function MenuSeparator({ className }: { className?: string }) {
  const kind = useContext(MenuKindContext);
  const Separator = kind === 'context' ? RadixContextMenu.Separator : DropdownMenu.Separator;
  return <Separator className={cn('mx-1 my-1 h-px bg-line', className)} />;
}

/** The drop-down menu's root and trigger, for use with `DropdownContent`. */
export const Dropdown = DropdownMenu.Root;
export const DropdownTrigger = DropdownMenu.Trigger;
