import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { t } from '@/i18n';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { View } from '@/lib/types/view';
import { ControllerPane } from '../controller-pane';
import { captureStep, controlLabel, keyName } from '../key-names';

describe('key names', () => {
  it.each([
    [8, 'Backspace'],
    [9, 'Tab'],
    [13, 'Enter'],
    [32, 'Space'],
    [37, '←'],
    [38, '↑'],
    [39, '→'],
    [40, '↓'],
    [48, '0'],
    [57, '9'],
    [65, 'A'],
    [90, 'Z'],
    // Just outside the digit and letter ranges, and keys with no name of their own.
    [47, 'Key 47'],
    [58, 'Key 58'],
    [64, 'Key 64'],
    [91, 'Key 91'],
    // Escape and the function keys by their names, as the keyboard prints them.
    [27, 'Esc'],
    [112, 'F1'],
    [123, 'F12'],
    [135, 'F24'],
    [136, 'Key 136'],
  ])('%i reads %j', (code, name) => {
    expect(keyName(code, t)).toBe(name);
  });

  it('labels a known control from the tables and an unknown one by the back end', () => {
    expect(controlLabel({ id: 'left_stick_left', label: 'ignored' }, t)).toBe('Left stick left');
    expect(controlLabel({ id: 'paddle_1', label: 'Paddle 1' }, t)).toBe('Paddle 1');
    // An id that only looks like a path into the table is not one of its controls.
    expect(controlLabel({ id: 'toString', label: 'Odd' }, t)).toBe('Odd');
  });
});

describe('what a key does while listening', () => {
  it.each([
    [16, { kind: 'pass' }],
    [17, { kind: 'pass' }],
    [18, { kind: 'pass' }],
    [91, { kind: 'pass' }],
    [92, { kind: 'pass' }],
    [27, { kind: 'cancel' }],
    [9, { kind: 'assign', key: 9 }],
    [13, { kind: 'assign', key: 13 }],
    [65, { kind: 'assign', key: 65 }],
    // The right-hand modifier codes only come from the back end's hook; a page sees 16-18.
    [160, { kind: 'assign', key: 160 }],
  ])('%i: %j', (code, step) => {
    expect(captureStep(code)).toEqual(step);
  });
});

type Pending = { action: Action; settle: (failed: boolean) => void };
let sent: Pending[] = [];

function setSnap(patch: (snap: View) => void = () => {}) {
  const snap = structuredClone(scenarioSnapshot(''));
  patch(snap);
  useStore.setState({ snap });
}

const bind = (keys: Record<string, number>) => (snap: View) => {
  for (const control of snap.settings.controller_keys.controls) control.key = keys[control.id] ?? control.default_key;
};

// Each action waits until the test settles it, as a slow back end would.
beforeEach(() => {
  sent = [];
  setSnap();
  useStore.setState({
    run: ((action: Action) =>
      new Promise((resolve) => {
        sent.push({
          action,
          // The store's `run` answers undefined for a refusal, after its toast.
          settle: (failed) => resolve(failed ? undefined : null),
        });
      })) as never,
  });
});

const row = (label: string) => screen.getByRole('group', { name: label });
const press = (keyCode: number) => fireEvent.keyDown(document.activeElement ?? document.body, { keyCode });
const sentActions = () => sent.map((pending) => pending.action);

describe('controller pane', () => {
  it('shows only the keys group where the pad bridge is not offered, with no reset anywhere', () => {
    setSnap((snap) => void (snap.settings.ps_pads.available = false));
    render(<ControllerPane />);
    expect(screen.queryByRole('heading', { name: 'PS4 and PS5 controllers' })).toBeNull();
    expect(screen.getByRole('heading', { name: 'Controller keys' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /^Reset/ })).toBeNull();
    expect(screen.queryByText(/^Default:/)).toBeNull();
    expect(within(row('Menu')).getByText('Esc')).toBeInTheDocument();
  });

  it.each([
    ['linux', 'quastel'],
    ['windows', 'quastel.exe'],
  ] as const)('names the game program as %s names it', (platform, program) => {
    setSnap((snap) => void (snap.brand.platform = platform));
    render(<ControllerPane />);
    expect(screen.getByText(new RegExp(`runs only while ${program.replace('.', '\\.')} is in front`))).toBeInTheDocument();
  });

  it('says the keys cannot reach a game here instead of offering them', () => {
    setSnap((snap) => void (snap.settings.controller_keys.available = false));
    render(<ControllerPane />);
    expect(screen.getByRole('heading', { name: 'Controller keys' })).toBeInTheDocument();
    expect(screen.getByText(/^Not available on this system/)).toBeInTheDocument();
    expect(screen.queryByRole('switch', { name: 'Use the keyboard as a controller' })).toBeNull();
    expect(screen.queryByRole('button', { name: /^Change/ })).toBeNull();
  });

  it('offers the pad bridge where it is available and sends its switch', () => {
    render(<ControllerPane />);
    fireEvent.click(screen.getByRole('switch', { name: 'Use PS4 and PS5 controllers' }));
    expect(sentActions()).toEqual([{ type: 'set_ps_pads', on: true }]);
  });

  it('listens on one control at a time: Shift waits, Tab assigns, Esc only cancels', () => {
    render(<ControllerPane />);
    const change = (label: string) => within(row(label)).getByRole('button', { name: /^(Change|Press a key)/ });

    fireEvent.click(change('X'));
    expect(change('X')).toHaveTextContent('Press a key, or Esc to cancel');
    fireEvent.click(change('Y'));
    expect(change('X')).toHaveTextContent('Change');
    expect(change('Y')).toHaveTextContent('Press a key, or Esc to cancel');

    press(16);
    expect(change('Y')).toHaveTextContent('Press a key');
    expect(sent).toEqual([]);
    expect(press(9)).toBe(false); // swallowed: the default action is stopped
    expect(sentActions()).toEqual([{ type: 'set_controller_key', control: 'y', key: 9 }]);
    expect(change('Y')).toHaveTextContent('Change');

    fireEvent.click(change('Menu'));
    press(27);
    expect(change('Menu')).toHaveTextContent('Change');
    expect(sent).toHaveLength(1);
    // Listening is over: keys reach the page again.
    expect(press(65)).toBe(true);

    fireEvent.click(change('A'));
    fireEvent.click(change('A'));
    press(66);
    expect(sent).toHaveLength(1);
  });

  it('names the default of a changed control and resets it alone', () => {
    setSnap(bind({ menu: 112, x: 65 }));
    render(<ControllerPane />);
    expect(within(row('Menu')).getByText('Default: Esc')).toBeInTheDocument();
    expect(within(row('X')).getByText('Default: X')).toBeInTheDocument();
    expect(within(row('Y')).queryByText(/^Default:/)).toBeNull();
    expect(within(row('Y')).queryByRole('button', { name: 'Reset' })).toBeNull();
    fireEvent.click(within(row('Menu')).getByRole('button', { name: 'Reset' }));
    expect(sentActions()).toEqual([{ type: 'set_controller_key', control: 'menu', key: null }]);
  });

  it('resets all changed controls one after the other, going on past a refusal', async () => {
    setSnap(bind({ menu: 112, x: 113, right_trigger: 114 }));
    render(<ControllerPane />);
    fireEvent.click(screen.getByRole('button', { name: 'Reset all' }));
    expect(sentActions()).toEqual([{ type: 'set_controller_key', control: 'menu', key: null }]);
    await act(async () => sent[0]!.settle(true));
    expect(sentActions().map((action) => action.type === 'set_controller_key' && action.control)).toEqual(['menu', 'x']);
    await act(async () => sent[1]!.settle(false));
    await act(async () => sent[2]!.settle(false));
    expect(sentActions()).toEqual(
      ['menu', 'x', 'right_trigger'].map((control) => ({ type: 'set_controller_key', control, key: null })),
    );
  });
});
