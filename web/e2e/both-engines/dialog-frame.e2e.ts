import { describe, expect, it } from 'vitest';
import { clickOn, shown } from '../engine/actions';
import { serveInEngine } from '../engine/served';
import { until } from '../engine/wait';
import { DIALOGS, openView, storageFor } from './views';

// The dim over the window and the dialog's panel are composited again for every frame; a
// backdrop filter there costs WebKitGTK so much that the picture falls behind the keyboard
// (the focus ring drawn a Tab late). Neither layer may filter what lies behind it.
const served = serveInEngine();

const NAMES = ['notice', 'saves', 'setup', 'move'];

describe('a dialog frame', () => {
  it.each(DIALOGS.filter((view) => NAMES.includes(view.name)).map((view) => [view.name, view] as const))(
    'draws its dim and its panel without backdrop filters (%s)',
    async (_, view) => {
      const page = await served.newPage({ storage: storageFor('dark', 'en') });
      try {
        await openView(page, served.origin, view, 'en');
        const filtered = await page.evaluate(() =>
          [...document.querySelectorAll<HTMLElement>('[data-dialog-overlay], [role=dialog]')]
            .map((element) => {
              const style = getComputedStyle(element) as CSSStyleDeclaration & { webkitBackdropFilter?: string };
              const filter = [style.backdropFilter, style.webkitBackdropFilter].find((value) => value && value !== 'none');
              return filter ? `${element.hasAttribute('data-dialog-overlay') ? 'the dim' : 'the panel'}: ${filter}` : null;
            })
            .filter((fault) => fault !== null),
        );
        expect(filtered).toEqual([]);
      } finally {
        await page.close();
      }
    },
  );
});

// motion hands an animation to the browser unless the element has a frame callback. WebKitGTK
// kept part of every such animation for good: a few hundred openings grew the window's web
// process by more than 100 MiB. A dialog's panel still comes in from unseen, moved from script.
describe('a dialog opening', () => {
  it('animates its panel from script, never through the browser', async () => {
    const page = await served.newPage({ storage: storageFor('dark', 'en') });
    try {
      await page.goto(`${served.origin}/?select=example-one/alpha`);
      await shown(page, '[data-testid=sidebar] button:has(svg.lucide-folder-plus)');
      // The animation engine comes just after the first frame; a panel opened before it
      // stands at its place at once.
      await until(page, 'the animation engine to arrive', () =>
        performance.getEntriesByType('resource').some((entry) => entry.name.includes('/motion-bundle-')),
      );
      await page.evaluate(() => {
        const watched = window as Window & { handedToBrowser?: number; panelOpacities?: number[] };
        watched.handedToBrowser = 0;
        watched.panelOpacities = [];
        const animate = Element.prototype.animate;
        // motion tries what the browser can on a detached element once; only the page's own count.
        Element.prototype.animate = function (this: Element, ...args: Parameters<Element['animate']>) {
          if (this.isConnected) watched.handedToBrowser! += 1;
          return animate.apply(this, args);
        };
        // The panel's own opacity, as it comes in and at each step after.
        const note = (element: Element) => {
          if (element instanceof HTMLElement && element.getAttribute('role') === 'dialog' && element.style.opacity !== '')
            watched.panelOpacities!.push(Number(element.style.opacity));
        };
        new MutationObserver((changes) => {
          for (const change of changes) {
            if (change.type === 'attributes') note(change.target as Element);
            for (const added of change.addedNodes)
              if (added instanceof Element) [added, ...added.querySelectorAll('[role=dialog]')].forEach(note);
          }
        }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['style'] });
      });
      for (let opening = 0; opening < 2; opening += 1) {
        await clickOn(page, { css: '[data-testid=sidebar] button:has(svg.lucide-folder-plus)' });
        await shown(page, '[role=dialog] input');
        await until(page, 'the panel to stand fully shown', () => {
          const panel = document.querySelector<HTMLElement>('[role=dialog]');
          return panel !== null && getComputedStyle(panel).opacity === '1';
        });
        await page.press('Escape');
        await until(page, 'the dialog to close', () => document.querySelector('[role=dialog]') === null);
      }
      const seen = await page.evaluate(() => {
        const watched = window as Window & { handedToBrowser?: number; panelOpacities?: number[] };
        // The first step is taken where the slide starts, however late its frame comes.
        const opacities = watched.panelOpacities!;
        return { handedToBrowser: watched.handedToBrowser, slid: opacities[0]! < 0.5 && opacities.at(-1) === 1 };
      });
      expect(seen).toEqual({ handedToBrowser: 0, slid: true });
      expect(await page.errors()).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
