import { act, fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { scenarioSnapshot } from '@/dev/mock/__tests__/fixtures';
import { useStore } from '@/lib/store';
import type { Action } from '@/lib/types/action';
import { NetworkPane } from '../network-pane';
import { isAcceptableProxy } from '../proxy';

describe('proxy text', () => {
  it.each([
    ['', true],
    ['   ', true],
    ['http://127.0.0.1:7890', true],
    ['http://127.0.0.1:7890/', true],
    ['  http://proxy.local:8080  ', true],
    ['http://[::1]:3128', true],
    ['http://127.0.0.1:65535', true],
    ['http://127.0.0.1', false],
    ['https://127.0.0.1:7890', false],
    ['socks5://127.0.0.1:7890', false],
    ['http://user:secret@127.0.0.1:7890', false],
    ['http://user@127.0.0.1:7890', false],
    ['http://127.0.0.1:0', false],
    ['http://127.0.0.1:70000', false],
    ['http://127.0.0.1:123456', false],
    ['http://127.0.0.1:7890/proxy', false],
    ['http://127.0.0.1:7890//', false],
    ['http://127.0.0.1/x:7890', false],
    ['http://127.0.0.1:7890/?a=1', false],
    ['http://127.0.0.1:7890?a=1', false],
    ['http://127.0.0.1:7890/#top', false],
    ['127.0.0.1:7890', false],
    ['http://:7890', false],
  ])('%j acceptable: %s', (text, acceptable) => {
    expect(isAcceptableProxy(text)).toBe(acceptable);
  });
});

describe('network pane', () => {
  const base = scenarioSnapshot('');
  let sent: Action[] = [];
  const withProxy = (proxy_url: string) => ({ ...structuredClone(base), settings: { ...base.settings, proxy_url } });

  beforeEach(() => {
    sent = [];
    useStore.setState({
      snap: withProxy('http://127.0.0.1:7890'),
      run: (async (action: Action) => {
        sent.push(action);
        return null;
      }) as never,
    });
  });

  const field = () => screen.getByRole('textbox', { name: 'HTTP proxy' });
  const save = () => screen.getByRole('button', { name: 'Save' });
  const invalidLine = () => screen.queryByText('Enter an HTTP proxy URL with a host and port.');

  it('keeps Save off for the stored address with blanks around it, and for a refused one', () => {
    render(<NetworkPane />);
    expect(field()).toHaveValue('http://127.0.0.1:7890');
    expect(save()).toBeDisabled();
    fireEvent.change(field(), { target: { value: '  http://127.0.0.1:7890 ' } });
    expect(save()).toBeDisabled();
    expect(invalidLine()).toBeNull();
    fireEvent.change(field(), { target: { value: 'http://127.0.0.1:0' } });
    expect(save()).toBeDisabled();
    expect(invalidLine()).toBeVisible();
    expect(field()).toHaveAttribute('aria-invalid', 'true');
  });

  it('sends the trimmed address, and an empty one to clear the proxy', () => {
    render(<NetworkPane />);
    fireEvent.change(field(), { target: { value: ' http://10.0.0.2:3128/ ' } });
    fireEvent.click(save());
    fireEvent.change(field(), { target: { value: '' } });
    fireEvent.submit(field());
    expect(sent).toEqual([
      { type: 'set_settings', patch: { proxy_url: 'http://10.0.0.2:3128/' } },
      { type: 'set_settings', patch: { proxy_url: '' } },
    ]);
  });

  it('replaces the unsent copy when the snapshot brings a new value', () => {
    render(<NetworkPane />);
    fireEvent.change(field(), { target: { value: 'http://typed:1' } });
    act(() => useStore.setState({ snap: withProxy('http://127.0.0.1:7890') }));
    expect(field()).toHaveValue('http://typed:1');
    act(() => useStore.setState({ snap: withProxy('http://saved:2') }));
    expect(field()).toHaveValue('http://saved:2');
  });
});
