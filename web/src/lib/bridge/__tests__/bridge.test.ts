import { fireEvent } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { copyText } from '../clipboard';
import { pickFile, pickFolder, pickSavePath } from '../dialogs';
import { assetUrl, openExternal } from '../links';
import { detectPlatform } from '../platform';
import { MESSAGE_TOO_DEEP, inShell, windowLabel } from '../shell';
import { installDragRegions } from '../window-controls';
import { backend, resetBackendForTests, shellBackend } from '../backend';
import { mockBackend } from '@/dev/mock/mock-backend';
import type { Action } from '@/lib/types/action';

type Answer = (args: Record<string, unknown>) => unknown;

/** A stand-in for the shell's injected bridge that records every command it is sent. */
function fakeShell(answers: Record<string, Answer> = {}, label?: string) {
  const sent: [string, Record<string, unknown>][] = [];
  window.kelvoranth = {
    invoke: async (command, args = {}) => {
      sent.push([command, args]);
      const answer = answers[command];
      if (!answer) return null;
      return answer(args);
    },
    listen: () => () => {},
    ...(label ? { label } : {}),
  };
  return sent;
}

beforeEach(() => resetBackendForTests());
afterEach(() => {
  delete window.kelvoranth;
  document.body.innerHTML = '';
});

describe('outside the shell', () => {
  it('answers null from every dialog and opens links in a new tab without an opener', async () => {
    expect(inShell()).toBe(false);
    expect(await pickFolder('Choose')).toBeNull();
    expect(await pickFile('Choose', [{ name: 'ZIP', extensions: ['zip'] }])).toBeNull();
    expect(await pickSavePath('Save', 'a.zip', [])).toBeNull();
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternal('https://example.com/page');
    expect(open).toHaveBeenCalledWith('https://example.com/page', '_blank', 'noopener');
    expect(assetUrl('/home/me/a b.png')).toBe('/home/me/a b.png');
  });

  it('answers with the browser mock, the same one every time', async () => {
    const first = await backend();
    expect(first).toBe(mockBackend);
    expect(await backend()).toBe(first);
    expect((await first.snapshot()).brand.name).toBe('Kelvoranth');
  });

  it('names the window by the page address', () => {
    window.history.replaceState(null, '', '/?view=updater');
    expect(windowLabel()).toBe('updater');
    window.history.replaceState(null, '', '/');
    expect(windowLabel()).toBe('main');
  });
});

describe('inside the shell', () => {
  it('sends the dialogs to the shell and reads a cancel as null', async () => {
    const sent = fakeShell({ 'dialog.open': (args) => (args.directory ? '/games' : null), 'dialog.save': () => '/tmp/x.zip' });
    expect(await pickFolder('Game folder')).toBe('/games');
    expect(await pickFile('A ZIP', [{ name: 'ZIP', extensions: ['zip'] }])).toBeNull();
    expect(await pickSavePath('Export', 'saves.zip', [])).toBe('/tmp/x.zip');
    expect(sent).toEqual([
      ['dialog.open', { title: 'Game folder', directory: true, multiple: false }],
      ['dialog.open', { title: 'A ZIP', directory: false, multiple: false, filters: [{ name: 'ZIP', extensions: ['zip'] }] }],
      ['dialog.save', { title: 'Export', defaultPath: 'saves.zip', filters: [] }],
    ]);
  });

  it('asks the back end to open a link the shell’s opener refused', async () => {
    const sent = fakeShell({
      'opener.open_url': () => Promise.reject('The address is not a web, mail or telephone address.'),
    });
    await openExternal('https://example.com');
    expect(sent.map(([command]) => command)).toEqual(['opener.open_url', 'act']);
    expect(sent[1]![1]).toEqual({ action: { type: 'open_link', url: 'https://example.com' } });
  });

  it('uses the shell as the back end', async () => {
    const sent = fakeShell({ snapshot: () => ({ locale: 'de' }) });
    const back = await backend();
    expect(back).toBe(shellBackend);
    expect(await back.snapshot()).toEqual({ locale: 'de' });
    await back.log(12, 'a/b');
    expect(sent).toEqual([
      ['snapshot', {}],
      ['log', { from: 12, repo: 'a/b' }],
    ]);
  });

  it('refuses an action nested deeper than the back end reads, and sends nothing of it', async () => {
    const sent = fakeShell({ act: () => null });
    // A unit action inside `arrays` arrays; the message adds its own object and `args`.
    const nested = (arrays: number) => {
      let action: unknown = { type: 'refresh_projects' };
      for (let i = 0; i < arrays; ++i) action = [action];
      return action as Action;
    };
    await expect(shellBackend.act(nested(124))).resolves.toBeNull();
    await expect(shellBackend.act(nested(125))).rejects.toThrow(MESSAGE_TOO_DEEP);
    // Thirty thousand deep ended the page's process inside WebKit's message passing.
    await expect(shellBackend.act(nested(30000))).rejects.toThrow(MESSAGE_TOO_DEEP);
    expect(sent).toHaveLength(1);
  });

  it('turns a file path into an asset address and reports its own label', () => {
    fakeShell({}, 'updater');
    expect(assetUrl('/home/me/pics/a b#1.png')).toBe('asset://localhost/%2Fhome%2Fme%2Fpics%2Fa%20b%231.png');
    expect(windowLabel()).toBe('updater');
  });
});

describe('copyText', () => {
  const clipboard = (writeText: (text: string) => Promise<void>) =>
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });

  it('falls back from the shell to the browser clipboard to the copy command', async () => {
    const sent = fakeShell({ 'clipboard.write_text': () => Promise.reject('no clipboard') });
    const written: string[] = [];
    clipboard(async (text) => void written.push(text));
    await copyText('one');
    expect(sent.map(([command]) => command)).toEqual(['clipboard.write_text']);
    expect(written).toEqual(['one']);

    clipboard(() => Promise.reject(new Error('denied')));
    const copied: string[] = [];
    document.execCommand = vi.fn(() => {
      const area = document.activeElement as HTMLTextAreaElement | null;
      copied.push(area?.value ?? document.querySelector('textarea')!.value);
      return true;
    });
    await copyText('two');
    expect(copied).toEqual(['two']);
    expect(document.querySelector('textarea')).toBeNull();
  });

  it('fails with the translated sentence only when the last way fails too', async () => {
    clipboard(() => Promise.reject(new Error('denied')));
    document.execCommand = vi.fn(() => false);
    await expect(copyText('three')).rejects.toThrow('The text could not be copied.');
  });
});

describe('drag regions', () => {
  it('starts a window drag from a press inside .drag and fills the screen on a double press', () => {
    const sent = fakeShell();
    document.body.innerHTML =
      '<div class="drag"><span id="title">Title</span><div class="no-drag"><button id="close">x</button></div></div><p id="outside">x</p>';
    const remove = installDragRegions();
    const press = (id: string, init: MouseEventInit) => fireEvent.mouseDown(document.getElementById(id)!, init);
    press('title', { button: 0, detail: 1 });
    press('title', { button: 2, detail: 1 });
    press('close', { button: 0, detail: 1 });
    press('outside', { button: 0, detail: 1 });
    press('title', { button: 0, detail: 2 });
    expect(sent.map(([command]) => command)).toEqual(['window.start_dragging', 'window.toggle_maximize']);
    remove();
    press('title', { button: 0, detail: 1 });
    expect(sent).toHaveLength(2);
  });
});

it.each([
  ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_5)', 'macos'],
  ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'windows'],
  ['Mozilla/5.0 (X11; Linux x86_64)', 'other'],
  ['something mac os x-like', 'macos'],
])('detectPlatform(%s) is %s', (agent, want) => {
  expect(detectPlatform(agent)).toBe(want);
});
