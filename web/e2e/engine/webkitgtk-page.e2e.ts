import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { WebDriverError } from './webdriver';
import { openWebKitGtk, type PageSession, type WebKitGtkBrowser, WebKitGtkPage } from './webkitgtk';

// WebKitWebDriver now and then loses a script's answer on its way back from the page. The page
// object must then read the answer again, without running the function a second time, and must
// fail when there is no answer to read.

type Loss = 'after running' | 'before running' | 'on the first read again too';
const lost = (command: string) => new WebDriverError(command, 'unknown error', 'Could not parse script result');

/** The real session, but the next evaluation goes wrong in the way asked for. */
function losing(real: PageSession, loss: Loss): PageSession {
  let pending: Loss | undefined = loss;
  let readsToLose = loss === 'on the first read again too' ? 1 : 0;
  return {
    navigate: (url) => real.navigate(url),
    perform: (sources) => real.perform(sources),
    screenshot: () => real.screenshot(),
    async execute<T>(script: string, args?: readonly unknown[]): Promise<T> {
      if (readsToLose > 0) {
        readsToLose -= 1;
        await real.execute(script, args);
        throw lost('POST /execute/sync');
      }
      return real.execute<T>(script, args);
    },
    async executeAsync<T>(script: string, args?: readonly unknown[]): Promise<T> {
      const now = pending;
      pending = undefined;
      if (now === undefined) return real.executeAsync<T>(script, args);
      if (now === 'before running') throw lost('POST /execute/async');
      await real.executeAsync(script, args);
      throw lost('POST /execute/async');
    },
  };
}

// Counts its runs in the page, and answers which run it was.
const countRun = () => {
  const page = window as unknown as { runs?: number };
  page.runs = (page.runs ?? 0) + 1;
  return { run: page.runs };
};

describe('a WebKitGTK page whose driver loses an answer', () => {
  let browser: WebKitGtkBrowser;
  beforeAll(async () => {
    browser = await openWebKitGtk();
  });
  afterAll(() => browser?.close());

  it.each<[Loss, { answer: { run: number } } | { fails: RegExp }, number]>([
    ['after running', { answer: { run: 1 } }, 1],
    ['on the first read again too', { answer: { run: 1 } }, 1],
    ['before running', { fails: /Could not parse script result/ }, 0],
  ])('lost %s: the function runs once and its answer is read again, or the loss is told', async (loss, outcome, runs) => {
    await browser.session.navigate('about:blank');
    const page = new WebKitGtkPage(losing(browser.session, loss), {}, () => undefined);
    const answer = page.evaluate(countRun);
    if ('answer' in outcome) await expect(answer).resolves.toEqual(outcome.answer);
    else await expect(answer).rejects.toThrow(outcome.fails);
    expect(await browser.session.execute('return window.runs ?? 0')).toBe(runs);
  });

  it('reads no earlier answer in place of one that never came', async () => {
    await browser.session.navigate('about:blank');
    const truthful = new WebKitGtkPage(browser.session, {}, () => undefined);
    await truthful.evaluate(countRun);
    // A second page object on the same document: the answer the document keeps is the first
    // object's, and must not pass for the second one's lost answer.
    const page = new WebKitGtkPage(losing(browser.session, 'before running'), {}, () => undefined);
    await expect(page.evaluate(countRun)).rejects.toThrow(/Could not parse script result/);
  });
});
