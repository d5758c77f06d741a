import type { CDPSession, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { serveBuiltPage } from './browser';

// What a screen reader is told of an install, read from Chromium's accessibility tree: the
// job's steps and its end reach a polite live region that stood there before the job began,
// and the toasts' live region is in place before the first toast.
const served = serveBuiltPage();

interface LiveRegion {
  /** The DOM node the region is, stable while the page keeps it. */
  node: number;
  role: string;
  name: string;
  live: string;
  text: string;
}

type AxValue = { value?: unknown };
type AxNode = {
  nodeId: string;
  ignored: boolean;
  role?: AxValue;
  name?: AxValue;
  properties?: { name: string; value: AxValue }[];
  childIds?: string[];
  backendDOMNodeId?: number;
};

/** The live regions of the whole tree (their roots, not what lies inside them), with the text they hold. */
async function liveRegions(cdp: CDPSession): Promise<LiveRegion[]> {
  const { nodes } = (await cdp.send('Accessibility.getFullAXTree')) as { nodes: AxNode[] };
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const property = (node: AxNode, name: string) => node.properties?.find((entry) => entry.name === name)?.value.value;
  const textOf = (node: AxNode): string =>
    node.role?.value === 'StaticText' ? String(node.name?.value ?? '') : (node.childIds ?? []).map((id) => byId.get(id)).filter((child) => child !== undefined).map(textOf).join(' ');
  const regions: LiveRegion[] = [];
  const walk = (node: AxNode, inside: boolean) => {
    const live = property(node, 'live');
    const root = !inside && typeof live === 'string' && live !== 'off';
    if (root) regions.push({ node: node.backendDOMNodeId ?? -1, role: String(node.role?.value ?? ''), name: String(node.name?.value ?? ''), live: live as string, text: textOf(node).replace(/\s+/g, ' ').trim() });
    for (const id of node.childIds ?? []) {
      const child = byId.get(id);
      if (child) walk(child, inside || root);
    }
  };
  walk(nodes[0]!, false);
  return regions;
}

const regionOf = (regions: LiveRegion[], node: number) => regions.find((region) => region.node === node);

async function startInstall(page: Page): Promise<void> {
  await page.locator('[data-testid=hero-action]').click();
  await page.locator('[role=dialog] input[type=checkbox]').check();
  await page.locator('[role=dialog]').getByRole('button', { name: 'Install', exact: true }).click();
}

describe('a screen reader during an install', () => {
  it('hears each step and the end in the status region, and the end notice in the toasts’ region, both there from the start', async () => {
    const context = await served.browser.newContext({ viewport: { width: 1280, height: 800 }, timezoneId: 'UTC', locale: 'en-GB' });
    try {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Accessibility.enable');
      // The build holds until the test ends it, so its running step is there to be read however slow the machine.
      await page.goto(`${served.server.origin}/?select=example-one/alpha&platform=linux&holdbuild`);
      await page.locator('[data-testid=hero-action]').waitFor();

      // Before anything happens: the status region, polite and empty, and the toasts' region.
      let regions: LiveRegion[] = [];
      await expect
        .poll(async () => {
          regions = await liveRegions(cdp);
          return regions.map(({ role, name, live, text }) => ({ role, name, live, text }));
        }, { message: 'the live regions at the start' })
        .toEqual(expect.arrayContaining([
          { role: 'status', name: '', live: 'polite', text: '' },
          expect.objectContaining({ name: expect.stringContaining('Notifications'), live: 'polite', text: '' }),
        ]));
      const status = regions.find((region) => region.role === 'status')!.node;
      const toasts = regions.find((region) => region.name.includes('Notifications'))!.node;

      // Every text the status region holds from here on, for the step too short to poll for.
      await page.evaluate(() => {
        const region = document.querySelector('[data-testid=job-status]')!;
        const heard: string[] = [];
        new MutationObserver(() => heard.push(region.textContent ?? '')).observe(region, { childList: true, characterData: true, subtree: true });
        Object.assign(window, { heardByTest: heard });
      });

      await startInstall(page);
      await expect
        .poll(async () => regionOf(await liveRegions(cdp), status)?.text, { message: 'the running step in the status region' })
        .toBe('Example Alpha: Building (the first time takes several minutes)');

      await page.evaluate(() => (globalThis as { kelvoranthMockEndBuild?: () => void }).kelvoranthMockEndBuild?.());
      await expect.poll(async () => regionOf(await liveRegions(cdp), status)?.text, { message: 'the end in the status region' }).toBe('Example Alpha: Installed: ready to play');
      await expect
        .poll(async () => regionOf(await liveRegions(cdp), toasts)?.text ?? '', { message: 'the end notice in the toasts’ region' })
        .toContain('Example Alpha is installed');

      // One sentence per step, never a log line.
      expect(await page.evaluate(() => [...new Set((window as unknown as { heardByTest: string[] }).heardByTest)])).toEqual([
        'Example Alpha: Downloading the project',
        'Example Alpha: Building (the first time takes several minutes)',
        'Example Alpha: Installed: ready to play',
      ]);
    } finally {
      await context.close();
    }
  });
});
