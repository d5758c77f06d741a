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
    ['is dropped by a press elsewhere', () => fireEvent.pointerDown(document.body), 'closed'],
    ['is kept through another press on the control', () => fireEvent.pointerDown(screen.getByRole('button')), 'open'],
  ])('%s', async (_, then, drawn) => {
    const { Control, arrive } = lateControl();
    render(<Control />);
    fireEvent.click(screen.getByRole('button', { name: 'Menu' }));
    then();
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
