import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { latePart, useEarlyPress } from '../late-part';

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
