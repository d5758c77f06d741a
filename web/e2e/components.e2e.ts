import { rm } from 'node:fs/promises';
import path from 'node:path';
import type { Browser, Locator, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ARTIFACTS_DIR, launchChromium } from './browser';
import { buildTestPage } from './test-page-build';
import { type StaticServer, startStaticServer } from './static-server';

let outDir: string;
let server: StaticServer;
let browser: Browser;

beforeAll(async () => {
  outDir = await buildTestPage('components-page');
  server = await startStaticServer(outDir);
  browser = await launchChromium();
  // A Vite build of the test page: about 20 s alone, minutes on a loaded
  // machine; the limit is only there to end a hang.
}, 300_000);

afterAll(async () => {
  await browser?.close();
  await server?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

type Opened = { page: Page; errors: string[]; close: () => Promise<void> };

async function open(query = '', viewport = { width: 1100, height: 800 }, fakeClock = false): Promise<Opened> {
  const context = await browser.newContext({ viewport, locale: 'en-US' });
  if (fakeClock) await context.clock.install({ time: new Date('2029-12-31T23:00:00Z') });
  // A missing element fails its step with Playwright's own message, well before the test's time runs out.
  context.setDefaultTimeout(10_000);
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(`${server.origin}/${query}`);
  await page.waitForLoadState('networkidle');
  await page.evaluate(() => document.fonts.ready.then(() => undefined));
  return { page, errors, close: () => context.close() };
}

const presses = (page: Page) =>
  page.evaluate(() => ({ ...(window as unknown as { componentsTest: { presses: Record<string, number> } }).componentsTest.presses }));

async function box(locator: Locator) {
  const found = await locator.boundingBox();
  if (!found) throw new Error('the element is not shown');
  return found;
}

describe('buttons and controls', () => {
  it('keeps the sizes of each control', async () => {
    const { page, errors, close } = await open();
    const sized = async (testId: string) => {
      const { width, height } = await box(page.getByTestId(testId));
      return { width: Math.round(width), height: Math.round(height) };
    };
    expect((await sized('size-sm')).height).toBe(32);
    expect((await sized('size-md')).height).toBe(36);
    expect((await sized('size-lg')).height).toBe(48);
    expect(await sized('size-icon-sm')).toEqual({ width: 32, height: 32 });
    expect(await sized('size-icon')).toEqual({ width: 36, height: 36 });
    expect(await sized('size-icon-lg')).toEqual({ width: 48, height: 48 });
    expect(await sized('toggle-on')).toEqual({ width: 36, height: 20 });
    expect(Math.round((await box(page.getByRole('radiogroup', { name: 'Graphics', exact: true }))).height)).toBe(32);
    expect(Math.round((await box(page.getByRole('radiogroup', { name: 'Small graphics' }))).height)).toBe(28);
    // The spinner turns, so its box on screen is wider than the element itself.
    const spinner = await page
      .getByRole('status', { name: 'Loading' })
      .evaluate((element) => `${getComputedStyle(element).width} ${getComputedStyle(element).height}`);
    expect(spinner).toBe('16px 16px');
    expect(errors).toEqual([]);
    await close();
  });

  it('moves a button down by 1 px while pressed', async () => {
    const { page, close } = await open();
    const button = page.getByTestId('variant-primary');
    const { x, y, width, height } = await box(button);
    await page.mouse.move(x + width / 2, y + height / 2);
    await page.mouse.down();
    await page.waitForFunction(
      () => getComputedStyle(document.querySelector('[data-testid=variant-primary]')!).translate === '0px 1px',
    );
    await page.mouse.up();
    expect(await presses(page)).toMatchObject({ primary: 1 });
    await close();
  });

  it('fades a disabled button and lets the pointer pass through it', async () => {
    const { page, close } = await open();
    const disabled = page.getByTestId('disabled');
    const style = await disabled.evaluate((element) => {
      const computed = getComputedStyle(element);
      return { pointerEvents: computed.pointerEvents, opacity: Number(computed.opacity) };
    });
    expect(style.pointerEvents).toBe('none');
    expect(style.opacity).toBeLessThan(1);
    const { x, y, width, height } = await box(disabled);
    await page.mouse.click(x + width / 2, y + height / 2);
    // The press lands on what lies under the button, never on the button.
    expect(await presses(page)).toEqual({ under: 1 });
    await close();
  });

  it('slides the highlight of a segmented control to the chosen option', async () => {
    // The page's clock is driven by hand, so the slide is looked at part-way without any timing.
    const { page, close } = await open('', undefined, true);
    const highlightLeft = () =>
      page.evaluate(() => {
        const group = document.querySelector('[role=radiogroup][aria-label=Graphics]')!;
        return group.querySelector<HTMLElement>('[aria-checked=true] [aria-hidden]')!.getBoundingClientRect().left;
      });
    const optionLeft = async (name: string) => (await box(page.getByRole('radio', { name, exact: true }).first())).x;
    await page.clock.pauseAt(new Date('2030-01-01T00:00:00Z'));
    const from = await highlightLeft();
    expect(from).toBeCloseTo(await optionLeft('Balanced'), 0);
    const to = await optionLeft('Best quality');

    await page.getByRole('radio', { name: 'Best quality' }).first().click();
    await page.clock.runFor(80);
    const partWay = await highlightLeft();
    expect(partWay).toBeGreaterThan(from + 1);
    expect(partWay).toBeLessThan(to - 1);
    await page.clock.runFor(2_000);
    expect(await highlightLeft()).toBeCloseTo(to, 0);
    await close();
  });

  it('opens the select panel under its trigger, at least as wide, with a check at the choice', async () => {
    const { page, close } = await open();
    const trigger = page.getByRole('combobox', { name: 'Output' });
    await trigger.click();
    await page.getByRole('option', { name: '1080p' }).click();
    await expect.poll(() => trigger.textContent()).toBe('1080p');
    // While the panel is open the rest of the page is hidden from the accessibility tree.
    const under = await box(trigger);
    await trigger.click();
    const list = page.getByRole('listbox');
    await list.waitFor();
    const panel = await box(list);
    expect(panel.y).toBeGreaterThanOrEqual(under.y + under.height);
    expect(panel.width).toBeGreaterThanOrEqual(under.width - 0.5);
    expect(await page.getByRole('option', { name: '1080p' }).locator('svg').count()).toBe(1);
    await close();
  });
});

describe('tooltip and menus', () => {
  it.each([
    { testId: 'tooltip-bottom', side: 'bottom' },
    { testId: 'tooltip-top', side: 'top' },
  ])('shows the tooltip on the $side, 8 px away', async ({ testId, side }) => {
    const { page, close } = await open();
    const trigger = page.getByTestId(testId);
    await trigger.hover();
    const tip = page.getByRole('tooltip');
    await tip.waitFor();
    expect(await tip.getAttribute('data-side')).toBe(side);
    const [anchor, label] = [await box(trigger), await box(tip)];
    const gap = side === 'bottom' ? label.y - (anchor.y + anchor.height) : anchor.y - (label.y + label.height);
    expect(Math.abs(gap - 8)).toBeLessThan(1);
    await close();
  });

  it('opens the drop-down and secondary-click menus with one item look', async () => {
    const { page, errors, close } = await open();
    await page.getByRole('button', { name: 'More' }).click();
    const menu = page.getByRole('menu');
    await menu.waitFor();
    const item = menu.getByRole('menuitem', { name: 'Open folder' });
    expect(Math.round((await box(item)).height)).toBe(32);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'components-menu.png') });
    await menu.getByRole('menuitem', { name: 'Uninstall' }).click();
    expect(await presses(page)).toEqual({ uninstall: 1 });

    await page.getByTestId('context-area').click({ button: 'right' });
    const context = page.getByRole('menu');
    await context.waitFor();
    const heights = await context.getByRole('menuitem').evaluateAll((items) =>
      items.map((element) => Math.round(element.getBoundingClientRect().height)),
    );
    expect(heights).toEqual([32, 32]);
    const danger = await context
      .getByRole('menuitem', { name: 'Uninstall' })
      .evaluate((element) => getComputedStyle(element).color);
    const bad = await page.evaluate(() => {
      const probe = document.createElement('span');
      probe.style.color = 'var(--color-bad)';
      document.body.append(probe);
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return colour;
    });
    expect(danger).toBe(bad);
    expect(errors).toEqual([]);
    await close();
  });
});

describe('the dialog frame', () => {
  it('centres a panel 520 px wide at most, over a dimmed backdrop, focusing its text field', async () => {
    const { page, errors, close } = await open();
    const opener = page.getByRole('button', { name: 'Open dialog', exact: true });
    await opener.click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('data-testid'))).toBe('dialog-name');
    await page.waitForFunction(() => document.querySelector<HTMLElement>('[role=dialog]')?.style.opacity === '1');
    const panel = await box(dialog);
    expect(Math.round(panel.width)).toBe(520);
    expect(Math.abs(panel.x + panel.width / 2 - 550)).toBeLessThan(1);
    // Dimmed, not blurred: a backdrop filter over the window costs WebKitGTK a slow frame each time.
    const backdrop = await page
      .locator('[data-dialog-overlay]')
      .evaluate((element) => ({ filter: getComputedStyle(element).backdropFilter, dim: getComputedStyle(element).backgroundColor }));
    expect(backdrop.filter).toBe('none');
    expect(backdrop.dim).toMatch(/0\.6\)$/);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'components-dialog-dark.png') });

    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe('Open dialog');
    expect(errors).toEqual([]);
    await close();
  });

  it('stays 48 px narrower than a small window and no higher than 86 % of it, scrolling its body', async () => {
    const { page, close } = await open('?dialog=plain&long', { width: 500, height: 600 });
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    const panel = await box(dialog);
    expect(Math.round(panel.width)).toBe(452);
    expect(panel.height).toBeLessThanOrEqual(600 * 0.86 + 0.5);
    const body = await page
      .locator('[data-dialog-body]')
      .evaluate((element) => ({ scrolls: element.scrollHeight > element.clientHeight, overflow: getComputedStyle(element).overflowY }));
    expect(body).toEqual({ scrolls: true, overflow: 'auto' });
    // The footer stays in view under the scrolling body.
    const save = await box(page.getByRole('button', { name: 'Save' }));
    expect(save.y + save.height).toBeLessThanOrEqual(panel.y + panel.height);
    await close();
  });

  it('ignores Escape and clicks outside when not dismissable', async () => {
    const { page, close } = await open('?dialog=locked');
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    expect(await dialog.getByRole('button', { name: 'Close' }).count()).toBe(0);
    await page.keyboard.press('Escape');
    await page.mouse.click(10, 10);
    await page.mouse.click(1090, 790);
    expect(await dialog.isVisible()).toBe(true);
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await dialog.waitFor({ state: 'detached' });
    await close();
  });
});

describe('keyboard and looks', () => {
  it('reaches every control with Tab, in order, each showing the focus ring', async () => {
    const { page, close } = await open();
    const { expected, ring } = await page.evaluate(() => {
      const controls = [...document.querySelectorAll<HTMLElement>('main button, main a, main [tabindex]')];
      const expected = controls
        .filter((element) => element.tabIndex >= 0 && !(element as HTMLButtonElement).disabled)
        .map((element, index) => {
          element.dataset.tabProbe = String(index);
          return String(index);
        });
      const probe = document.createElement('span');
      probe.style.color = 'var(--color-focus-ring)';
      document.body.append(probe);
      const ring = getComputedStyle(probe).color;
      probe.remove();
      return { expected, ring };
    });
    // Each segmented control is one stop, so its other options are not in the list.
    expect(expected.length).toBeGreaterThan(15);
    const seen: string[] = [];
    for (const _ of expected) {
      await page.keyboard.press('Tab');
      const focus = await page.evaluate(() => {
        const active = document.activeElement as HTMLElement;
        const style = getComputedStyle(active);
        return { probe: active.dataset.tabProbe ?? null, outline: `${style.outlineStyle} ${style.outlineWidth}`, ring: style.outlineColor };
      });
      expect(focus.outline, `control ${focus.probe}`).toBe('solid 2px');
      expect(focus.ring, `control ${focus.probe}`).toBe(ring);
      if (focus.probe !== null) seen.push(focus.probe);
      if (focus.probe === '12') await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'components-focus.png') });
    }
    expect(seen).toEqual(expected);
    await close();
  });

  it.each(['dark', 'light'])('takes the %s screenshots', async (theme) => {
    const { page, errors, close } = await open(`?theme=${theme}`);
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `components-${theme}.png`) });
    await page.getByTestId('tooltip-bottom').hover();
    await page.getByRole('tooltip').waitFor();
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `components-tooltip-${theme}.png`) });
    await page.getByRole('button', { name: 'Open dialog', exact: true }).click();
    await page.waitForFunction(() => document.querySelector<HTMLElement>('[role=dialog]')?.style.opacity === '1');
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, `components-dialog-${theme}.png`) });
    expect(errors).toEqual([]);
    await close();
  });

  it('lays the controls out right to left in Farsi, arrows mirrored', async () => {
    const { page, close } = await open('?lang=fa');
    expect(await page.evaluate(() => document.documentElement.dir)).toBe('rtl');
    const [fast, balanced] = [
      await box(page.getByRole('radio', { name: 'Fast' }).first()),
      await box(page.getByRole('radio', { name: 'Balanced' }).first()),
    ];
    expect(fast.x).toBeGreaterThan(balanced.x);
    await page.getByRole('radio', { name: 'Balanced' }).first().focus();
    await page.keyboard.press('ArrowLeft');
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe('Best quality');
    await page.waitForFunction(() => {
      const chosen = document.querySelector<HTMLElement>('[role=radiogroup] [aria-checked=true]')!;
      const highlight = chosen.querySelector<HTMLElement>('[aria-hidden]')!;
      return Math.abs(chosen.getBoundingClientRect().left - highlight.getBoundingClientRect().left) < 0.5;
    });
    await page.screenshot({ path: path.join(ARTIFACTS_DIR, 'components-fa.png') });
    await close();
  });
});
