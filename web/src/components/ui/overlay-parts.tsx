// The page's overlays on Radix: tooltips, menus and the popover, with their positioning. The
// first screen draws without them (see late-part.ts); they arrive just after its first frame.
import * as RadixContextMenu from '@radix-ui/react-context-menu';
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import * as RadixTooltip from '@radix-ui/react-tooltip';
import { createContext, useContext } from 'react';
import { cn } from '@/lib/utils/cn';
import { TOOLTIP_DELAY_MS, type ContextMenuProps, type DropdownContentProps, type MenuItemProps, type TooltipProps } from './overlay-props';

export * as RadixPopover from '@radix-ui/react-popover';

export function RadixTooltipFrame({ label, children, side = 'bottom', align = 'center', className }: TooltipProps) {
  // A tooltip only names its trigger. It closes as the pointer leaves the trigger and never takes
  // a press: open over a neighbouring control, it would swallow that control's first click.
  return (
    <RadixTooltip.Provider delayDuration={TOOLTIP_DELAY_MS} disableHoverableContent>
      <RadixTooltip.Root>
        <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
        <RadixTooltip.Portal>
          <RadixTooltip.Content
            data-tooltip=""
            side={side}
            align={align}
            sideOffset={8}
            collisionPadding={8}
            className={cn(
              'z-50 max-w-72 animate-fade-in-fast rounded-md border border-line bg-raised px-2.5 py-1.5',
              'text-caption text-fg shadow-float',
              className,
            )}
          >
            {label}
          </RadixTooltip.Content>
        </RadixTooltip.Portal>
      </RadixTooltip.Root>
    </RadixTooltip.Provider>
  );
}

/** Which Radix menu the items sit in: both kinds share one item look. */
type MenuKind = 'dropdown' | 'context';
const MenuKindContext = createContext<MenuKind>('dropdown');

const panelClasses = 'glass z-50 min-w-44 overflow-hidden rounded-lg p-1 text-fg animate-fade-in-fast';

/** The panel of a drop-down menu; place it inside a `DropdownMenu.Root` beside its trigger. */
export function RadixDropdownContent({ children, side = 'bottom', align = 'end', sideOffset = 6, className }: DropdownContentProps) {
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

export function RadixContextMenuFrame({ children, menu, onOpenChange, disabled, className }: ContextMenuProps) {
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

const itemClasses = cn(
  'flex h-8 cursor-default items-center gap-2.5 rounded-md px-2.5 text-body outline-none select-none',
  'data-[highlighted]:bg-fill-2 data-[disabled]:pointer-events-none data-[disabled]:text-fg-4',
  '[&_svg]:size-4 [&_svg]:shrink-0',
);

export function RadixMenuItem({ children, icon, onSelect, disabled, tone = 'default', className }: MenuItemProps) {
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

export function RadixMenuSeparator({ className }: { className?: string }) {
  const kind = useContext(MenuKindContext);
  const Separator = kind === 'context' ? RadixContextMenu.Separator : DropdownMenu.Separator;
  return <Separator className={cn('mx-1 my-1 h-px bg-line', className)} />;
}

export const RadixDropdown = DropdownMenu.Root;
export const RadixDropdownTrigger = DropdownMenu.Trigger;
