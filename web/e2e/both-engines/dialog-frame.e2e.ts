import { describe, expect, it } from 'vitest';
import { serveInEngine } from '../engine/served';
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
