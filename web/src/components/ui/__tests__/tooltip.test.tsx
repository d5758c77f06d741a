import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Tooltip } from '../tooltip';
import './dom-stubs';

describe('Tooltip', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  // Testing Library's user-event waits on real timers between steps, so the pointer is moved by hand.
  const hover = () => {
    const trigger = screen.getByRole('button', { name: 'Refresh' });
    fireEvent.pointerEnter(trigger, { pointerType: 'mouse' });
    fireEvent.pointerMove(trigger, { pointerType: 'mouse' });
  };

  it('opens after 350 ms of hover, below its child unless told', () => {
    render(
      <Tooltip label="Fetch the list again">
        <button type="button">Refresh</button>
      </Tooltip>,
    );
    hover();
    act(() => {
      vi.advanceTimersByTime(349);
    });
    expect(screen.queryByRole('tooltip')).toBeNull();
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(screen.getByRole('tooltip')).toHaveTextContent('Fetch the list again');
    expect(document.querySelector('[data-side]')).toHaveAttribute('data-side', 'bottom');
  });

  it('takes the side it is given', () => {
    render(
      <Tooltip label="Fetch the list again" side="right">
        <button type="button">Refresh</button>
      </Tooltip>,
    );
    hover();
    act(() => {
      vi.advanceTimersByTime(350);
    });
    expect(document.querySelector('[data-side]')).toHaveAttribute('data-side', 'right');
  });

  it('never opens when disabled, on hover or on focus', () => {
    render(
      <Tooltip label="Fetch the list again" disabled>
        <button type="button">Refresh</button>
      </Tooltip>,
    );
    hover();
    act(() => {
      screen.getByRole('button', { name: 'Refresh' }).focus();
      vi.advanceTimersByTime(5_000);
    });
    expect(screen.queryByRole('tooltip')).toBeNull();
    expect(screen.queryByText('Fetch the list again')).toBeNull();
  });
});
