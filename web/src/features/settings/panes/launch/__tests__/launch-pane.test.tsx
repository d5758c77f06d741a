import { act, fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { mountPane } from '../../__tests__/pane-harness';
import { LaunchPane } from '../launch-pane';

afterEach(() => {
  vi.useRealTimers();
});

const snap = () => {
  const base = scenarioSnapshot('platform=linux');
  return { ...base, settings: { ...base.settings, play_on_open: false, warm_before_play: true, warm_pipelines: false } };
};

describe('the launch defaults', () => {
  it.each([
    ['Play when the launcher opens', { play_on_open: true }],
    ['Warm up shaders before playing', { warm_before_play: false }],
    ['Also build the GPU pipelines', { warm_pipelines: true }],
  ])('the switch %s sends only its own field', async (label, patch) => {
    const user = userEvent.setup();
    const pane = mountPane(<LaunchPane />, snap());
    await user.click(screen.getByRole('switch', { name: label }));
    expect(pane.actions()).toEqual([{ type: 'set_settings', patch }]);
  });

  it.each([
    ['Default launch arguments', '  --strict -- -w ', { launch_args: '  --strict -- -w ' }],
    ['Default launch switches', 'QUASTEL_A=1\nQUASTEL_B=2\n', { extra_env: 'QUASTEL_A=1\nQUASTEL_B=2\n' }],
  ])('%s goes out as typed, once, 400 ms after the last edit', (label, text, patch) => {
    vi.useFakeTimers();
    const pane = mountPane(<LaunchPane />, snap());
    const field = screen.getByRole('textbox', { name: label });
    fireEvent.change(field, { target: { value: text.slice(0, 3) } });
    act(() => vi.advanceTimersByTime(399));
    fireEvent.change(field, { target: { value: text } });
    act(() => vi.advanceTimersByTime(399));
    expect(pane.actions()).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(pane.actions()).toEqual([{ type: 'set_settings', patch }]);
  });
});
