import { render } from '@testing-library/react';
import type { ReactElement } from 'react';
import { SettingsStyleContext } from '@/components/settings';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import type { View } from '@/lib/types/view';

/** What a pane sent through `run`, with the success text it asked for. */
export interface Sent {
  action: Action;
  success?: string;
}

/**
 * Mounts a pane on a fixed snapshot. `run` records each action and answers from `answers`
 * (a function of the action; undefined stands for a refusal).
 */
export function mountPane(pane: ReactElement, snap: View, answers: (action: Action) => unknown = () => null) {
  const sent: Sent[] = [];
  useStore.setState({
    snap,
    screenshot: false,
    // The real refresh would replace the test's snapshot with the mock back end's.
    scheduleRefresh: () => {},
    run: (async (action: Action, success?: string) => {
      sent.push(success === undefined ? { action } : { action, success });
      return answers(action);
    }) as never,
  });
  const view = render(<SettingsStyleContext.Provider value="settings">{pane}</SettingsStyleContext.Provider>);
  return { ...view, sent, actions: () => sent.map((entry) => entry.action) };
}
