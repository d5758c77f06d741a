import type { Locator, Page } from 'playwright-core';

// Choices made from the keyboard, as a player can: on a busy machine a part of the page can still move
// after it looked still (the hero above the tab strip growing, a select panel placing itself), and a
// pointer press then lands beside its target or waits on a spot outside the window.

/** Opens a tab of the library screen (its name may carry the running mark) and waits for its panel to fade in. */
export async function showLibraryTab(page: Page, name: string): Promise<Locator> {
  const tab = page.getByRole('tab', { name });
  await tab.focus();
  await page.keyboard.press('Enter');
  const id = await tab.getAttribute('id');
  await page.waitForFunction((labelledBy) => {
    const panel = document.querySelector('#library-tab-panel');
    return panel !== null && panel.getAttribute('aria-labelledby') === labelledBy && getComputedStyle(panel).opacity === '1';
  }, id);
  return page.locator('#library-tab-panel');
}

/**
 * Opens a tab of the library screen and waits for its body too: each body loads apart from the
 * page, and the panel has faded in empty when its body is not there yet.
 */
export async function showLibraryTabBody(page: Page, name: string): Promise<Locator> {
  const panel = await showLibraryTab(page, name);
  await page.waitForFunction(() => (document.querySelector('#library-tab-panel')?.childElementCount ?? 0) > 0);
  return panel;
}

/** Opens a select's panel and takes the named option. */
export async function chooseOption(page: Page, select: Locator, name: string): Promise<void> {
  await select.focus();
  await page.keyboard.press('Enter');
  const option = page.getByRole('option', { name });
  await option.waitFor();
  await option.focus();
  await page.keyboard.press('Enter');
  // The closed select hands the focus back to itself a task later: a focus the caller placed
  // elsewhere before that would be taken back, and its next key would reach the select.
  const trigger = await select.elementHandle();
  await page.waitForFunction((element) => element === document.activeElement, trigger);
}
