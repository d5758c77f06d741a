import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Trash2 } from 'lucide-react';
import { describe, expect, it, vi } from 'vitest';
import { Button } from '../button';
import { ContextMenu, Dropdown, DropdownContent, DropdownTrigger, MenuItem, MenuSeparator } from '../menu';
import './dom-stubs';

function items(onOpen: () => void, onDelete: () => void) {
  return (
    <>
      <MenuItem onSelect={onOpen}>Open folder</MenuItem>
      <MenuItem disabled onSelect={onDelete}>
        Move
      </MenuItem>
      <MenuSeparator />
      <MenuItem tone="danger" icon={<Trash2 />} onSelect={onDelete}>
        Uninstall
      </MenuItem>
    </>
  );
}

describe('menus', () => {
  it.each([
    {
      kind: 'drop-down',
      open: async (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'More' })),
    },
    {
      kind: 'secondary-click',
      open: async () => {
        fireEvent.contextMenu(screen.getByText('Project card'));
      },
    },
  ])('the same items work in a $kind menu: chosen by keyboard, disabled ones skipped', async ({ open }) => {
    const user = userEvent.setup();
    const onOpen = vi.fn();
    const onDelete = vi.fn();
    render(
      <>
        <Dropdown>
          <DropdownTrigger asChild>
            <Button>More</Button>
          </DropdownTrigger>
          <DropdownContent>{items(onOpen, onDelete)}</DropdownContent>
        </Dropdown>
        <ContextMenu menu={items(onOpen, onDelete)}>
          <div>Project card</div>
        </ContextMenu>
      </>,
    );
    await open(user);
    const menu = await screen.findByRole('menu');
    expect(screen.getAllByRole('menuitem').map((item) => item.textContent)).toEqual(['Open folder', 'Move', 'Uninstall']);
    expect(screen.getByRole('menuitem', { name: 'Move' })).toHaveAttribute('data-disabled');
    expect(screen.getByRole('menuitem', { name: 'Uninstall' })).toHaveClass('text-bad');
    expect(menu.querySelector('[role=separator]')).not.toBeNull();

    await user.keyboard('{ArrowDown}{ArrowDown}');
    expect(screen.getByRole('menuitem', { name: 'Uninstall' })).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(onDelete).toHaveBeenCalledOnce();
    expect(onOpen).not.toHaveBeenCalled();
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
