import { describe, expect, it } from 'vitest';
import { focusOn } from '../engine/actions';
import type { EnginePage } from '../engine/engine';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';
import { openView, SCREENS, storageFor } from './views';

// A settings button a player presses from the keyboard can leave the page at once: a spinner
// takes the place of the launcher's update, a dot the place of the build tools' install. The
// focus must stay where the player was, so the next Tab goes on from there and not from the
// top of the window.
const served = serveInEngine();

/** A settings pane, opened as a player does, on the mock in the state the query asks for. */
async function openPane(query: string, pane: string): Promise<EnginePage> {
  const view = SCREENS.find((screen) => screen.name === `settings-${pane}`);
  if (!view) throw new Error(`no settings pane ${pane}`);
  const page = await served.newPage({ storage: storageFor('dark', 'en') });
  await openView(page, served.origin, { ...view, query }, 'en');
  return page;
}

/** The focused element's text, once the focus stands on an element whose text holds the words. */
const focusOnText = (page: EnginePage, words: string) =>
  until(
    page,
    `the focus on “${words}”`,
    (wanted) => {
      const active = document.activeElement;
      return active !== null && active !== document.body && active.textContent?.includes(wanted) ? active.textContent : null;
    },
    words,
  );

/** Whether the focus now stands after the element marked before, in the page's order. */
const focusFollowsMarked = (page: EnginePage) =>
  page.evaluate(() => {
    const marked = document.querySelector('[data-marked]');
    const active = document.activeElement;
    return marked !== null && active !== null && (marked.compareDocumentPosition(active) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
  });

describe('the focus when a settings button gives way', () => {
  it('moves to the update row\u2019s other button when the download starts', async () => {
    const page = await openPane('?update=1&platform=linux', 'general');
    try {
      await focusOn(page, { css: '#settings-pane button', name: 'Update and restart' });
      await page.press('Enter');
      expect(await focusOnText(page, 'Release notes')).toBe('Release notes');
    } finally {
      await page.close();
    }
  });

  it('stays in the build tools\u2019 row once they are installed, and Tab goes on from it', async () => {
    const page = await openPane('?state=fresh&notice=1&platform=linux', 'game');
    try {
      await focusOn(page, { css: '#settings-pane button', name: 'Install missing tools' });
      await page.press('Enter');
      await focusOnText(page, 'are ready');
      // Pressed from the keyboard, the row shows it holds the focus, as the button's ring did.
      expect(await page.evaluate(() => document.activeElement?.hasAttribute('data-kept-focus'))).toBe(true);
      await page.evaluate(() => document.activeElement?.setAttribute('data-marked', ''));
      await page.press('Tab');
      expect(await focusFollowsMarked(page)).toBe(true);
    } finally {
      await page.close();
    }
  });
});
