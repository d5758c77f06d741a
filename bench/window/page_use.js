// The scripted use of bench/window-cost: every screen and dialog the page can
// reach, opened in turn and closed again, round after round, for a while. Run
// as the body of an async page function (the window's KELVORANTH_WINDOW_SCRIPT,
// or bare_web_window's script argument), after two lines the bench puts first:
//   const startAfterSeconds = …;   // the window at rest first, to be measured fresh
//   const useMinutes = …;
// Elements are found by structure, not by text, so any language serves. A step
// whose element is not there is counted as missed and skipped: the launcher's
// own window, with no project list from the network, reaches fewer dialogs
// than the page on its browser mock. The answer says what was reached.
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const visible = (element) => element !== null && element !== undefined && element.getClientRects().length > 0;
const all = (css) => [...document.querySelectorAll(css)].filter(visible);
const one = (css, nth = 0) => {
  const found = all(css);
  return nth === -1 ? found.at(-1) : found[nth];
};
const until = async (test, ms = 4000) => {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(50)) {
    const value = test();
    if (value) return value;
  }
  return null;
};
const DIALOG = '[role=dialog],[role=alertdialog]';
const dialogOpen = () => all(DIALOG).length > 0;
const reached = {};
const missed = {};
const note = (name, ok) => {
  const table = ok ? reached : missed;
  table[name] = (table[name] ?? 0) + 1;
  return ok;
};

const click = async (css, { nth = 0, ctrl = false } = {}) => {
  const element = await until(() => one(css, nth), 3000);
  if (!element) return false;
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const box = element.getBoundingClientRect();
  const at = { bubbles: true, cancelable: true, composed: true, clientX: box.left + box.width / 2, clientY: box.top + box.height / 2, ctrlKey: ctrl, button: 0 };
  element.dispatchEvent(new PointerEvent('pointerdown', { ...at, pointerType: 'mouse', isPrimary: true }));
  element.dispatchEvent(new MouseEvent('mousedown', at));
  element.dispatchEvent(new PointerEvent('pointerup', { ...at, pointerType: 'mouse', isPrimary: true }));
  element.dispatchEvent(new MouseEvent('mouseup', at));
  element.dispatchEvent(new MouseEvent('click', at));
  return true;
};
const key = (name, target = document.activeElement ?? document.body) => {
  for (const type of ['keydown', 'keyup'])
    target.dispatchEvent(new KeyboardEvent(type, { key: name, code: name, bubbles: true, cancelable: true, composed: true }));
};
const typeInto = (css, text) => {
  const field = one(css);
  if (!field) return false;
  field.focus();
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
  return true;
};
// Closes every open dialog as a player would: Escape, else its close button.
const closeDialogs = async () => {
  for (let tries = 0; tries < 6 && dialogOpen(); tries += 1) {
    key('Escape');
    if (await until(() => !dialogOpen(), 800)) break;
    const close = all(`:is(${DIALOG}) button:has(svg.lucide-x)`).at(-1);
    if (close) close.click();
    await until(() => !dialogOpen(), 800);
  }
  return !dialogOpen();
};
// A dialog opened by the steps, looked at a moment, then closed.
const dialog = async (name, open, shows = DIALOG) => {
  await closeDialogs();
  const ok = (await open()) && (await until(() => one(shows), 4000)) !== null;
  note(name, ok);
  await sleep(400);
  await closeDialogs();
};

const NAV = '[data-testid=main-area] nav button';
const HERO = '[data-testid=hero-action]';
const ADD_A_BUILD = '[data-testid=sidebar] button:has(svg.lucide-folder-plus)';
const PANES = ['general', 'appearance', 'background', 'game', 'graphics', 'launch', 'controller', 'mods', 'network', 'storage', 'developer', 'about'];

const importWith = (address) => async () => {
  if (!(await click(ADD_A_BUILD))) return false;
  if (!(await until(() => one(`:is(${DIALOG}) input`)))) return false;
  if (address === null) return true;
  typeInto(`:is(${DIALOG}) input`, address);
  await sleep(100);
  key('Enter', one(`:is(${DIALOG}) input`));
  return true;
};

let started = 0;
const over = () => Date.now() - started >= useMinutes * 60000;

const round = async () => {
  // The screens: each of the top navigation's, and every settings pane.
  const screens = all(NAV).length;
  note('screens', screens > 0);
  for (let screen = 0; screen < screens && !over(); screen += 1) {
    note(`screen ${screen}`, await click(NAV, { nth: screen }));
    await sleep(600);
    if (screen === screens - 1)
      for (const pane of PANES) {
        note(`settings ${pane}`, await click(`button[data-pane=${pane}]`));
        await sleep(300);
      }
  }
  await click(NAV, { nth: 0 });
  await until(() => one(HERO) ?? one(ADD_A_BUILD));

  // The library: every row in turn, its tabs, its hero's dialog, its menu.
  const rows = all('[data-list-row]').length;
  note('rows', rows > 0);
  for (let row = 0; row < rows && !over(); row += 1) {
    if (!(await click('[data-list-row]', { nth: row }))) continue;
    await sleep(300);
    for (const tab of all('[role=tablist] [role=tab]').map((_, index) => index)) {
      await click('[role=tablist] [role=tab]', { nth: tab });
      await sleep(200);
    }
    await dialog('hero dialog', () => click(HERO));
    await dialog('menu dialog', async () => (await click('button:has(svg.lucide-ellipsis)')) && click('[role=menuitem]', { nth: -1 }));
    await dialog('share', async () => {
      one('#library-tab-activity')?.click();
      await sleep(200);
      return click('button:has(svg.lucide-share-2)');
    }, '[data-testid=share-payload]');
  }
  // Two rows picked, the bulk install's dialog.
  if (rows > 1 && !over())
    await dialog('bulk', async () => {
      await click('[data-list-row]', { nth: 0, ctrl: true });
      await click('[data-list-row]', { nth: 1, ctrl: true });
      return click('[role=toolbar] button:has(svg.lucide-download)');
    });
  key('Escape', document.body);

  // Adding a build: the dialog, then a refused address (an address of a project
  // would ask the network).
  await dialog('import', importWith(null), `:is(${DIALOG}) input`);
  await dialog('import refusal', importWith('ftp://example.com/build.zip'), `:is(${DIALOG}) [role=alert]`);
};

await sleep(startAfterSeconds * 1000);
started = Date.now();
let rounds = 0;
while (!over()) {
  await round();
  rounds += 1;
}
await closeDialogs();
await click(NAV, { nth: 0 });
// Back where a player rests: the library, the pointer gone.
document.dispatchEvent(new MouseEvent('mouseleave', { bubbles: true }));
return JSON.stringify({ rounds, minutes: (Date.now() - started) / 60000, reached, missed });
