import type { EnginePage } from '../engine/engine';

// The layout check, run inside the page: every area shows as much of its content as its room
// allows, and a player's main control is the element found at its own centre (so nothing
// covers it and a click there reaches it).

export interface LayoutQuestion {
  main: string;
  regions: string[];
}

/** The faults found, each a sentence; none when the layout holds. */
export function layoutFaults(page: EnginePage, question: LayoutQuestion): Promise<string[]> {
  return page.evaluate(({ main, regions }) => {
    const faults: string[] = [];
    const px = (value: number) => `${Math.round(value)} px`;
    const height = (element: Element) => element.getBoundingClientRect().height;

    // A dialog body's room is the panel's maximum height less the panel's header and footer.
    for (const body of document.querySelectorAll<HTMLElement>('[role=dialog] [data-dialog-body]')) {
      const panel = body.closest<HTMLElement>('[role=dialog]')!;
      const maximum = parseFloat(getComputedStyle(panel).maxHeight);
      const room = (Number.isFinite(maximum) ? maximum : innerHeight) - (height(panel) - height(body));
      const wanted = Math.min(body.scrollHeight, room);
      if (height(body) + 1 < wanted) {
        faults.push(`the body of “${panel.getAttribute('aria-labelledby') && document.getElementById(panel.getAttribute('aria-labelledby')!)?.textContent}” is ${px(height(body))} high; its content needs ${px(body.scrollHeight)} and its room is ${px(room)}`);
      }
    }

    // A screen's area has the room it would take with endless content: measured with a tall
    // filler inside it for a moment.
    for (const selector of regions) {
      const region = document.querySelector<HTMLElement>(selector);
      if (!region) {
        faults.push(`no area ${selector}`);
        continue;
      }
      const before = height(region);
      const content = region.scrollHeight;
      const filler = document.createElement('div');
      filler.style.cssText = 'height: 100000px; flex: none';
      region.append(filler);
      const room = height(region);
      filler.remove();
      if (before + 1 < Math.min(content, room)) faults.push(`the area ${selector} is ${px(before)} high; its content needs ${px(content)} and its room is ${px(room)}`);
    }

    const control = [...document.querySelectorAll<HTMLElement>(main)].find((element) => element.getClientRects().length > 0);
    if (!control) {
      faults.push(`no main control ${main} is shown`);
      return faults;
    }
    control.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const box = control.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const found = document.elementFromPoint(x, y);
    if (box.width < 1 || box.height < 1) faults.push(`the main control ${main} has no size`);
    else if (!found || !(control === found || control.contains(found))) {
      faults.push(`at the centre of the main control ${main} (${Math.round(x)}, ${Math.round(y)}) is ${found ? found.outerHTML.slice(0, 120) : 'nothing'}`);
    }
    return faults;
  }, question);
}
