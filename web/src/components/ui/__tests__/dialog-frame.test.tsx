import { cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState, type ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { Button } from '../button';
import { DialogFrame } from '../dialog-frame';

/** An opener on the page and the dialog it opens, the way screens open dialogs from state. */
function Opener({
  dismissable,
  onOpenChange,
  children,
}: {
  dismissable?: boolean;
  onOpenChange?: (open: boolean) => void;
  children?: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Rename
      </button>
      <button type="button">Elsewhere</button>
      <DialogFrame
        open={open}
        onOpenChange={(next) => {
          onOpenChange?.(next);
          setOpen(next);
        }}
        eyebrow="Project"
        title="Rename the project"
        description="The folder keeps its name."
        dismissable={dismissable}
        footer={<Button onClick={() => setOpen(false)}>Done</Button>}
      >
        {children}
      </DialogFrame>
    </>
  );
}

async function openDialog(node: ReactNode) {
  const user = userEvent.setup();
  render(node);
  await user.click(screen.getByRole('button', { name: 'Rename' }));
  return { user, dialog: await screen.findByRole('dialog') };
}

describe('DialogFrame', () => {
  it.each([
    {
      name: 'the first text input, past a check box and a button',
      body: (
        <>
          <input type="checkbox" aria-label="Keep" />
          <button type="button">Pick</button>
          <input type="text" aria-label="Name" />
          <input aria-label="Second" />
        </>
      ),
      focused: 'Name',
    },
    {
      name: 'a text area when it comes first',
      body: (
        <>
          <input type="text" aria-label="Off" disabled />
          <textarea aria-label="Notes" />
          <input type="search" aria-label="Find" />
        </>
      ),
      focused: 'Notes',
    },
  ])('focuses $name on opening', async ({ body, focused }) => {
    await openDialog(<Opener>{body}</Opener>);
    await waitFor(() => expect(screen.getByLabelText(focused)).toHaveFocus());
  });

  it('shows its header and gives the focus back to the opener on close', async () => {
    const { user, dialog } = await openDialog(
      <Opener>
        <input aria-label="Name" />
      </Opener>,
    );
    expect(dialog).toHaveAccessibleName('Rename the project');
    expect(dialog).toHaveAccessibleDescription('The folder keeps its name.');
    expect(screen.getByText('Project')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Done' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await waitFor(() => expect(screen.getByRole('button', { name: 'Rename' })).toHaveFocus());
  });

  const dismissals = {
    Escape: (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{Escape}'),
    'a click outside': (user: ReturnType<typeof userEvent.setup>) =>
      user.click(document.querySelector('[data-dialog-overlay]') as HTMLElement),
  };

  it.each([
    { how: 'Escape', dismissable: true },
    { how: 'a click outside', dismissable: true },
    { how: 'Escape', dismissable: false },
    { how: 'a click outside', dismissable: false },
  ] as const)('$how, with dismissable $dismissable', async ({ how, dismissable }) => {
    const onOpenChange = vi.fn();
    const { user } = await openDialog(<Opener dismissable={dismissable} onOpenChange={onOpenChange} />);
    await dismissals[how](user);
    if (dismissable) {
      expect(onOpenChange).toHaveBeenCalledExactlyOnceWith(false);
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    } else {
      expect(onOpenChange).not.toHaveBeenCalled();
      expect(screen.getByRole('dialog')).toBeInTheDocument();
    }
  });

  it('has a close button named "Close" that closes it, and none when not dismissable', async () => {
    const { user } = await openDialog(<Opener />);
    await user.click(screen.getByRole('button', { name: 'Close' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    cleanup();
    await openDialog(<Opener dismissable={false} />);
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
  });

  // Where the focus goes when the dialog closes and its opener cannot take it back.
  function Home({ opener }: { opener: 'kept' | 'removed' | 'none' | 'menu' }) {
    const [open, setOpen] = useState(opener === 'none');
    const [showOpener, setShowOpener] = useState(true);
    const openFromOpener = () => {
      setOpen(true);
      if (opener === 'removed') setShowOpener(false);
    };
    return (
      <>
        {showOpener &&
          (opener === 'menu' ? (
            <>
              <button type="button" id="menu-trigger">
                More
              </button>
              <div role="menu" aria-labelledby="menu-trigger">
                <button type="button" onClick={openFromOpener}>
                  Rename
                </button>
              </div>
            </>
          ) : (
            <button type="button" onClick={openFromOpener}>
              Rename
            </button>
          ))}
        <button type="button" data-focus-home="">
          Play
        </button>
        <DialogFrame open={open} onOpenChange={setOpen} title="Rename the project" footer={<Button onClick={() => setOpen(false)}>Done</Button>} />
      </>
    );
  }

  it.each([
    { opener: 'kept', focused: 'Rename' },
    { opener: 'removed', focused: 'Play' },
    { opener: 'none', focused: 'Play' },
    { opener: 'menu', focused: 'More' },
  ] as const)('closing with the opener $opener gives the focus to $focused', async ({ opener, focused }) => {
    const user = userEvent.setup();
    render(<Home opener={opener} />);
    if (opener !== 'none') await user.click(screen.getByRole('button', { name: 'Rename' }));
    await screen.findByRole('dialog');
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await waitFor(() => expect(screen.getByRole('button', { name: focused })).toHaveFocus());
  });

  // A step's button that goes once its step is done, or turns unusable while its job runs,
  // hands the focus on instead of leaving it on the panel with no ring.
  function Steps({ gone }: { gone: 'removed' | 'disabled' }) {
    const [done, setDone] = useState(false);
    return (
      <>
        {!(gone === 'removed' && done) && (
          <button type="button" disabled={gone === 'disabled' && done} onClick={() => setDone(true)}>
            Find
          </button>
        )}
        <button type="button">Browse</button>
      </>
    );
  }

  it.each(['removed', 'disabled'] as const)('hands the focus to the main button when the focused step button is %s', async (gone) => {
    const { user } = await openDialog(
      <Opener>
        <Steps gone={gone} />
      </Opener>,
    );
    await user.click(screen.getByRole('button', { name: 'Find' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Done' })).toHaveFocus());
  });

  it('makes a body taller than its room a named Tab stop, and one that fits none', async () => {
    const tall = vi.spyOn(HTMLElement.prototype, 'scrollHeight', 'get').mockImplementation(function (this: HTMLElement) {
      return this.hasAttribute('data-dialog-body') ? 900 : 0;
    });
    const room = vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(400);
    try {
      await openDialog(
        <Opener dismissable={false}>
          <p>Eight points of text.</p>
        </Opener>,
      );
      const body = screen.getByRole('region', { name: 'Rename the project' });
      // Nothing to type into: the text that scrolls takes the focus first.
      await waitFor(() => expect(body).toHaveFocus());
      cleanup();
      room.mockReturnValue(900);
      await openDialog(
        <Opener>
          <p>One line.</p>
        </Opener>,
      );
      expect(screen.queryByRole('region')).toBeNull();
      expect(document.querySelector('[data-dialog-body]')).not.toHaveAttribute('tabindex');
    } finally {
      tall.mockRestore();
      room.mockRestore();
    }
  });
});

describe('DialogFrame before its code has arrived', () => {
  it('opens once the code comes, with the focus in it, and gives the focus back to its opener', async () => {
    let arrive = () => undefined as void;
    const arrived = new Promise<void>((resolve) => {
      arrive = resolve;
    });
    vi.resetModules();
    vi.doMock('../dialog-panel', async (importOriginal) => {
      const actual = await importOriginal<typeof import('../dialog-panel')>();
      await arrived;
      return actual;
    });
    try {
      const { DialogFrame: FreshFrame } = await import('../dialog-frame');
      function Late() {
        const [open, setOpen] = useState(false);
        return (
          <>
            <button type="button" onClick={() => setOpen(true)}>
              Rename
            </button>
            <FreshFrame open={open} onOpenChange={setOpen} title="Rename the project">
              <input aria-label="Name" />
            </FreshFrame>
          </>
        );
      }
      const user = userEvent.setup();
      render(<Late />);
      await user.click(screen.getByRole('button', { name: 'Rename' }));
      expect(screen.queryByRole('dialog')).toBeNull();
      expect(screen.getByRole('button', { name: 'Rename' })).toHaveFocus();
      arrive();
      expect(await screen.findByRole('dialog')).toHaveAccessibleName('Rename the project');
      await waitFor(() => expect(screen.getByLabelText('Name')).toHaveFocus());
      await user.keyboard('{Escape}');
      await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
      await waitFor(() => expect(screen.getByRole('button', { name: 'Rename' })).toHaveFocus());
    } finally {
      vi.doUnmock('../dialog-panel');
    }
  });
});
