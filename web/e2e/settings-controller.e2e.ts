import path from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { chooseOption } from './keyboard';
import { pagePerFile } from './page-per-file';

// The Controllers and Graphics settings panes against the browser mock: capturing a key
// the way a player does, the mock refusing the way the back end does, and both panes
// in the light and dark looks.
const served = serveBuiltPage();
const shared = pagePerFile(served, { locale: 'en-GB' });

type Look = 'light' | 'dark';

// Tall enough that the 25 rows of controller keys fit in one screenshot.
async function openPane(pane: 'Controllers' | 'Graphics', look: Look = 'dark', query = '?platform=windows') {
  const { page } = await shared.open(`/${query}`, {
    viewport: { width: 1280, height: 2300 },
    storage: { 'kelvoranth.themes': JSON.stringify({ active: look, custom: [] }) },
    waitUntil: 'networkidle',
  });
  await page.getByRole('navigation', { name: 'Pages' }).getByRole('button', { name: 'Settings' }).click();
  await page.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: pane }).click();
  await page.getByRole('heading', { level: 2, name: pane }).waitFor();
  return page;
}

type SentAction = { type: string; [field: string]: unknown };
const actionsOf = (page: Page, type: string) =>
  page.evaluate(
    (wanted) => ((window as unknown as { __kelvoranthMockActions: SentAction[] }).__kelvoranthMockActions ?? []).filter((a) => a.type === wanted),
    type,
  );

const row = (page: Page, label: string) => page.getByRole('group', { name: label, exact: true });
const listenButton = (scope: Locator) => scope.getByRole('button', { name: /^(Change|Press a key, or Esc to cancel)$/ });
const isListening = (scope: Locator) => listenButton(scope).getAttribute('aria-pressed');

describe('capturing a controller key', () => {
  it('lets Shift through, assigns Tab without moving focus, refuses a taken key and cancels on Esc', async () => {
    const page = await openPane('Controllers');
    // Free Tab first: View holds it by default.
    await listenButton(row(page, 'View')).click();
    await page.keyboard.down('Shift');
    await page.keyboard.up('Shift');
    expect(await isListening(row(page, 'View'))).toBe('true');
    await page.keyboard.press('F1');
    await row(page, 'View').getByText('F1', { exact: true }).waitFor();
    await row(page, 'View').getByText('Default: Tab').waitFor();
    expect(await isListening(row(page, 'View'))).toBe('false');

    const trigger = listenButton(row(page, 'Left trigger'));
    await trigger.click();
    await page.keyboard.press('Tab');
    await row(page, 'Left trigger').getByText('Tab', { exact: true }).waitFor();
    expect(await trigger.evaluate((button) => button === document.activeElement)).toBe(true);

    await listenButton(row(page, 'X')).click();
    await page.keyboard.press('a');
    await page.getByText('Left stick left already uses that key.').waitFor();
    // The row keeps its old key: no default named, nothing to reset.
    expect(await row(page, 'X').getByText(/^Default:/).count()).toBe(0);
    expect(await row(page, 'X').getByRole('button', { name: 'Reset' }).count()).toBe(0);

    await listenButton(row(page, 'Menu')).click();
    await page.keyboard.press('Escape');
    expect(await isListening(row(page, 'Menu'))).toBe('false');
    await row(page, 'Menu').getByText('Esc', { exact: true }).waitFor();

    expect(await actionsOf(page, 'set_controller_key')).toEqual([
      { type: 'set_controller_key', control: 'view', key: 112 },
      { type: 'set_controller_key', control: 'left_trigger', key: 9 },
      { type: 'set_controller_key', control: 'x', key: 65 },
    ]);
  });

  it('works from the keyboard alone: Enter listens, Space is taken as the key and listening ends', async () => {
    const page = await openPane('Controllers');
    const button = listenButton(row(page, 'Right trigger'));
    await button.focus();
    await page.keyboard.press('Enter');
    expect(await isListening(row(page, 'Right trigger'))).toBe('true');
    await page.keyboard.press(' ');
    await row(page, 'Right trigger').getByText('Space', { exact: true }).waitFor();
    // The space bar's release must not press the focused button again.
    expect(await isListening(row(page, 'Right trigger'))).toBe('false');

    await page.getByRole('button', { name: 'Reset all' }).click();
    await row(page, 'Right trigger').getByText('C', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Reset all' }).waitFor({ state: 'detached' });
    expect(await actionsOf(page, 'set_controller_key')).toEqual([
      { type: 'set_controller_key', control: 'right_trigger', key: 32 },
      { type: 'set_controller_key', control: 'right_trigger', key: null },
    ]);
  });
});

describe('graphics defaults', () => {
  it('sends the whole default record when the output resolution changes', async () => {
    const page = await openPane('Graphics');
    await chooseOption(page, page.getByRole('combobox', { name: 'Output resolution' }), '1440p');
    // The page hands the action over after the click returns: wait until the mock has it.
    await page.waitForFunction(() =>
      (window as unknown as { __kelvoranthMockActions: SentAction[] }).__kelvoranthMockActions.some((a) => a.type === 'set_default_graphics'),
    );
    expect(await actionsOf(page, 'set_default_graphics')).toEqual([
      {
        type: 'set_default_graphics',
        graphics: { series_s: true, render_scale: 0.5, fix_8gb: true, bright_shadows: true, fullscreen: false, output: 'P1440', memory: 'Normal' },
      },
    ]);
  });
});

describe('the panes in both looks', () => {
  it.each(['light', 'dark'] as const)('in the %s look', async (look) => {
    for (const pane of ['Controllers', 'Graphics'] as const) {
      const page = await openPane(pane, look);
      if (pane === 'Controllers') {
        // One control changed and one listening, so the shot shows every state of a row.
        await listenButton(row(page, 'Y')).click();
        await page.keyboard.press('F2');
        await row(page, 'Y').getByText('Default: Y').waitFor();
        await listenButton(row(page, 'B')).click();
      }
      await page.locator('#settings-pane > section').screenshot({ path: path.join(ARTIFACTS_DIR, `settings-${pane.toLowerCase()}-${look}.png`) });
    }
  });
});
