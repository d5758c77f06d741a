import type { Locator, Page } from 'playwright-core';

/**
 * Opens a tab of the library screen and waits until its panel has faded in. The tab is pressed
 * from the keyboard: on a busy machine the hero above the strip can still change height after the
 * tab looked still, and a pointer press then lands beside it.
 */
export async function showLibraryTab(page: Page, name: string): Promise<Locator> {
  const tab = page.getByRole('tab', { name, exact: true });
  await tab.focus();
  await page.keyboard.press('Enter');
  const id = await tab.getAttribute('id');
  await page.waitForFunction((labelledBy) => {
    const panel = document.querySelector('#library-tab-panel');
    return panel !== null && panel.getAttribute('aria-labelledby') === labelledBy && getComputedStyle(panel).opacity === '1';
  }, id);
  return page.locator('#library-tab-panel');
}
