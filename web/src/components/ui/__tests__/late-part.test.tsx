import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { latePart, useEarlyContextMenu, useEarlyPress } from '../late-part';

// A control whose code arrives when the test says: it shows whether it was drawn open.
function lateControl() {
  let arrive = () => {};
  const part = latePart(() => new Promise<string>((resolve) => (arrive = () => resolve('code'))));
  // `drawing` stands for anything that draws the control anew once its code is there.
  function Control({ drawing = 1 }: { drawing?: number }) {
    const code = part.use();
    const early = useEarlyPress(part, code !== undefined);
    return code ? <OpenOnce key={drawing} open={early.pressed} /> : <button onClick={early.press}>Menu</button>;
  }
  return { Control, arrive: () => act(async () => arrive()) };
}

const pressOn = (element: Element) => {
  fireEvent.pointerDown(element);
  fireEvent.pointerUp(element);
};

// Reads its first `open` only, as a menu's defaultOpen does.
function OpenOnce({ open }: { open: boolean }) {
  const [first] = useState(open);
  return <output>{first ? 'open' : 'closed'}</output>;
}

describe('a press before the code has arrived', () => {
  it.each([
    ['is kept: the control is drawn open', () => undefined, 'open'],
    ['is dropped by Escape', () => fireEvent.keyDown(document.body, { key: 'Escape' }), 'closed'],
    ['is dropped by Tab', () => fireEvent.keyDown(document.body, { key: 'Tab' }), 'closed'],
    ['is dropped by a press elsewhere', () => pressOn(document.body), 'closed'],
    ['is kept through another press on the control', () => pressOn(screen.getByRole('button')), 'open'],
  ])('%s', async (_, then, drawn) => {
    const { Control, arrive } = lateControl();
    render(<Control />);
    fireEvent.click(screen.getByRole('button', { name: 'Menu' }));
    then();
    // Past the end of the press, after which a part arriving is drawn.
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    await arrive();
    expect(screen.getByRole('status')).toHaveTextContent(drawn);
  });

  it('is spent once the control is drawn with its code', async () => {
    const { Control, arrive } = lateControl();
    const { rerender } = render(<Control />);
    fireEvent.click(screen.getByRole('button', { name: 'Menu' }));
    await arrive();
    expect(screen.getByRole('status')).toHaveTextContent('open');
    rerender(<Control drawing={2} />);
    expect(screen.getByRole('status')).toHaveTextContent('closed');
  });
});

describe('a part arriving during a press', () => {
  it('waits for the press to end, so its click reaches the element pressed', async () => {
    let arrive = () => {};
    const part = latePart(() => new Promise<string>((resolve) => (arrive = () => resolve('code'))));
    const clicks: string[] = [];
    function Row() {
      const code = part.use();
      return (
        <button data-drawn={code ?? 'plain'} onClick={() => clicks.push(code ?? 'plain')}>
          Row
        </button>
      );
    }
    render(<Row />);
    const pressed = screen.getByRole('button');
    fireEvent.pointerDown(pressed);
    await act(async () => arrive());
    expect(screen.getByRole('button')).toBe(pressed);
    expect(pressed).toHaveAttribute('data-drawn', 'plain');

    fireEvent.pointerUp(pressed);
    fireEvent.click(pressed);
    expect(clicks).toEqual(['plain']);
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(screen.getByRole('button')).toHaveAttribute('data-drawn', 'code');
  });
});

describe('a context menu asked for before its code has arrived', () => {
  // A row whose menu's code arrives when the test says; drawn with it, the row is a new element
  // that notes each context menu asked of it, and where.
  function lateRow() {
    let arrive = () => {};
    const part = latePart(() => new Promise<string>((resolve) => (arrive = () => resolve('code'))));
    const asked: string[] = [];
    function Row() {
      const code = part.use();
      const early = useEarlyContextMenu(part, code !== undefined);
      return code ? (
        <button key="menu" ref={early.ref} onContextMenu={(event) => asked.push(`${event.clientX},${event.clientY}`)}>
          Row
        </button>
      ) : (
        <button key="plain" ref={early.ref} onContextMenu={early.onContextMenu}>
          Row
        </button>
      );
    }
    return { Row, asked, arrive: () => act(async () => arrive()) };
  }

  it.each([
    ['is asked again where it was, once the code is there', () => undefined, ['40,12']],
    ['is dropped by Escape', () => fireEvent.keyDown(document.body, { key: 'Escape' }), []],
    ['is dropped by a press elsewhere', () => pressOn(document.body), []],
  ])('%s', async (_, then, expected) => {
    const { Row, asked, arrive } = lateRow();
    render(<Row />);
    const plain = screen.getByRole('button');
    fireEvent.pointerDown(plain, { button: 2 });
    fireEvent.pointerUp(plain, { button: 2 });
    fireEvent.contextMenu(plain, { clientX: 40, clientY: 12 });
    then();
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    await arrive();
    expect(screen.getByRole('button')).not.toBe(plain);
    expect(asked).toEqual(expected);
  });

  it('is asked once: a later drawing of the row asks nothing', async () => {
    const { Row, asked, arrive } = lateRow();
    const { rerender } = render(<Row />);
    fireEvent.contextMenu(screen.getByRole('button'), { clientX: 5, clientY: 6 });
    await arrive();
    rerender(<Row />);
    expect(asked).toEqual(['5,6']);
  });
});
