import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, serveBuiltPage } from './browser';
import { pagePerFile } from './page-per-file';

// The Developer pane of the settings screen on the browser mock: the guarded Developer mode
// switch, an agent run whose step the player approves, the runner without agents, and the
// pane in both looks.
const served = serveBuiltPage();
const shared = pagePerFile(served, { locale: 'en-GB', timezoneId: 'UTC', reducedMotion: 'reduce' });

async function open(query = '', theme: 'light' | 'dark' = 'dark') {
  const glue = query ? `${query}&lang=en` : '?lang=en';
  const { page, errors } = await shared.open(`/${glue}`, {
    viewport: { width: 1280, height: 1700 },
    storage: { 'kelvoranth.theme': theme },
    waitUntil: 'networkidle',
  });
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByRole('navigation', { name: 'Settings sections' }).getByRole('button', { name: 'Developer' }).click();
  await page.getByRole('switch', { name: 'Developer mode' }).waitFor();
  // Only what the pane sends from here on counts.
  await page.evaluate(() => {
    (window as unknown as { __kelvoranthMockSent: unknown[] }).__kelvoranthMockSent.length = 0;
  });
  return { page, errors };
}

/** The action types the mock was sent, in order. */
const sentActions = (page: Page) =>
  page.evaluate(() =>
    (window as unknown as { __kelvoranthMockSent: { command: string; type?: string }[] }).__kelvoranthMockSent
      .filter((sent) => sent.command === 'act' && sent.type !== 'set_system_languages')
      .map((sent) => sent.type),
  );

/** Lets running transitions end (spinners turn for ever), so a screenshot shows the settled look. */
const settle = (page: Page) =>
  page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((animation) => animation instanceof CSSTransition)
        .map((animation) => animation.finished),
    ).then(() => undefined),
  );

/** Accepts the responsibility notice that a guarded switch opened. */
async function accept(page: Page) {
  const dialog = page.getByRole('dialog');
  await dialog.getByRole('checkbox').check();
  await dialog.getByRole('button', { name: 'Continue' }).click();
  await dialog.waitFor({ state: 'detached' });
}

async function turnOnDeveloperMode(page: Page) {
  await page.getByRole('switch', { name: 'Developer mode' }).click();
  await accept(page);
  await page.getByRole('button', { name: /^Logs and builds/ }).waitFor();
}

describe('the guarded Developer mode switch', () => {
  it('sends nothing when the notice is cancelled, and asks only once', async () => {
    const { page, errors } = await open();
    const mode = page.getByRole('switch', { name: 'Developer mode' });
    await mode.click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await mode.getAttribute('aria-checked')).toBe('false');
    // From the keyboard: Space asks the same, Escape leaves it unanswered.
    await mode.focus();
    await page.keyboard.press('Space');
    await dialog.waitFor();
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await mode.getAttribute('aria-checked')).toBe('false');
    expect(await sentActions(page)).toEqual([]);

    await turnOnDeveloperMode(page);
    expect(await mode.getAttribute('aria-checked')).toBe('true');
    expect(await sentActions(page)).toEqual(['acknowledge', 'set_developer']);

    // Off is never guarded, and on again needs no second acceptance.
    await mode.click();
    await page.getByRole('button', { name: /^Logs and builds/ }).waitFor({ state: 'detached' });
    await mode.click();
    await page.getByRole('button', { name: /^Logs and builds/ }).waitFor();
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(await sentActions(page)).toEqual(['acknowledge', 'set_developer', 'set_developer', 'set_developer']);
    expect(errors).toEqual([]);
  });
});

/** Developer mode on, AI agents allowed, then the agent runner's pane with its switch on. */
async function openAgentRunner(page: Page) {
  await turnOnDeveloperMode(page);
  await page.getByRole('button', { name: /^AI agents/ }).click();
  await page.getByRole('switch', { name: 'Let AI agents change builds' }).click();
  await accept(page);
  await page.locator('#settings-pane').getByRole('button', { name: 'Back' }).click();
  await page.getByRole('button', { name: /^Agent runner/ }).click();
  await page.getByRole('switch', { name: 'Run an agent from here' }).click();
}

describe('the agent runner', () => {
  it('runs an agent whose step waits for the player and is applied once approved', async () => {
    const { page, errors } = await open();
    await openAgentRunner(page);

    const prompt = page.getByLabel('What is wrong');
    const start = page.getByRole('button', { name: 'Start' });
    await prompt.waitFor();
    expect(await start.isDisabled()).toBe(true);
    await prompt.fill('The shadows flicker after the first minute.');
    await start.click();

    const card = page.getByTestId('approval-card');
    await card.getByText('Waiting for you').waitFor();
    // A waiting step shows what it would change.
    await card.locator('pre').getByText('+    let bias = 0.0015;').waitFor();
    await settle(page);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'settings-developer-approval.png') });
    await card.getByRole('button', { name: 'Approve' }).click();

    const transcript = page.getByTestId('agent-transcript');
    await transcript.getByText('Applied to the working tree.').waitFor();
    await transcript.getByText('Finished').waitFor();
    await card.getByText('Approved', { exact: true }).waitFor();
    expect(await card.getByRole('button', { name: 'Approve' }).count()).toBe(0);
    // The prompt stays for another start.
    expect(await prompt.inputValue()).toBe('The shadows flicker after the first minute.');
    const sent = await sentActions(page);
    expect(sent.filter((type) => type === 'agent_start' || type === 'agent_approve')).toEqual(['agent_start', 'agent_approve']);
    expect(errors).toEqual([]);
  });

  it('without installed agents offers the developer tools instead of a run', async () => {
    const { page, errors } = await open('?agents=0');
    await openAgentRunner(page);
    await page.getByText('No agent is installed.').waitFor();
    expect(await page.getByLabel('What is wrong').count()).toBe(0);
    expect(await page.getByRole('switch', { name: 'Approve every step automatically' }).count()).toBe(0);
    await settle(page);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'settings-developer-no-agents.png') });
    await page.getByRole('button', { name: 'Developer tools' }).click();
    await page.getByRole('heading', { name: 'Recommended tools' }).waitFor();
    expect(errors).toEqual([]);
  });
});

describe('the pane in both looks', () => {
  it.each(['light', 'dark'] as const)('%s: the home and the AI agents sub-page', async (theme) => {
    const { page, errors } = await open('', theme);
    await turnOnDeveloperMode(page);
    const ground = await page.evaluate(() => getComputedStyle(document.querySelector('main') as HTMLElement).backgroundColor);
    const text = await page.evaluate(() => getComputedStyle(document.querySelector('main') as HTMLElement).color);
    expect(ground).not.toBe(text);
    await settle(page);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `settings-developer-home-${theme}.png`) });
    await page.getByRole('button', { name: /^AI agents/ }).click();
    await page.getByRole('button', { name: 'Claude Code', exact: true }).waitFor();
    await settle(page);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `settings-developer-agents-${theme}.png`) });
    expect(errors).toEqual([]);
  });
});
