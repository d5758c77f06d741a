import { execFileSync } from 'node:child_process';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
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

/** The page processes the browsers of this test process started: WebKit's, below its driver and browser. */
function pageProcesses(): number[] {
  const rows = execFileSync('ps', ['-eo', 'pid=,ppid=,comm='], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((row) => row.trim().split(/\s+/));
  const found: number[] = [];
  for (const below = [process.pid]; below.length > 0; ) {
    const parent = below.pop();
    for (const [pid, ppid, name] of rows) {
      if (Number(ppid) !== parent) continue;
      below.push(Number(pid));
      // The kernel keeps the first 15 characters of a process's name.
      if (name === 'WebKitWebProces') found.push(Number(pid));
    }
  }
  return found;
}

describe('a WebKitGTK page whose process ends during a click', () => {
  let browser: WebKitGtkBrowser | undefined;
  let server: Server | undefined;
  afterAll(async () => {
    await browser?.close();
    server?.close();
  });

  it('fails the click saying the page process ended', async () => {
    // The button's press asks the server for /pressed, synchronously, then never returns: the
    // click is under way in the page when the server hears of it.
    let pressed: () => void = () => undefined;
    const heard = new Promise<void>((resolve) => (pressed = resolve));
    const page = `<!doctype html><button style="width:200px;height:100px" onmousedown="
      const ask = new XMLHttpRequest(); ask.open('GET', '/pressed', false); ask.send();
      for (;;) {}">press</button>`;
    server = createServer((request, response) => {
      if (request.url === '/pressed') pressed();
      response.setHeader('Content-Type', 'text/html');
      response.end(page);
    });
    await new Promise<void>((resolve) => server!.listen(0, '127.0.0.1', resolve));
    const others = new Set(pageProcesses());
    browser = await openWebKitGtk();
    await browser.session.navigate(`http://127.0.0.1:${(server.address() as AddressInfo).port}/`);
    const webPage = new WebKitGtkPage(browser.session, {}, () => undefined);
    const click = webPage.click(50, 50);
    await heard;
    for (const pid of pageProcesses()) if (!others.has(pid)) process.kill(pid, 'SIGKILL');
    await expect(click).rejects.toThrow(/the page's process ended during the action/);
  });
});
