// The page's start in the window, for bench/window-cost: run as the body of an
// async page function once the page has loaded. It answers the page's own
// timeline (wall-clock milliseconds, to set beside the program's start) and
// the moment the library is usable: the library shown with its list (its rows,
// or the note saying why there are none) and the big button shown, enabled and
// answering a click (the page changes within the frame after it).
const scriptStarted = Date.now();
const origin = performance.timeOrigin;
const visible = (element) => element !== null && element.getClientRects().length > 0;
const listShown = () =>
  [...document.querySelectorAll('[data-list-row]')].some(visible) || visible(document.querySelector('[data-testid=list-error-text]'));
// The big button: the hero's, or the Try again of the note when the list did not come.
const hero = () =>
  document.querySelector('[data-testid=hero-action]') ??
  document.querySelector('[data-testid=library-screen] [data-testid=list-error-text]')?.parentElement?.querySelector('button') ??
  null;
const ready = () => {
  const button = hero();
  return visible(document.querySelector('[data-testid=library-screen]')) && listShown() && visible(button) && !button.disabled;
};
const readyAtStart = ready();
const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
let readyAt = readyAtStart ? scriptStarted : 0;
for (const end = Date.now() + 30000; !readyAt && Date.now() < end; ) {
  await frame();
  if (ready()) readyAt = Date.now();
}
let answeredAt = 0;
if (readyAt) {
  const changed = new Promise((done) => {
    const watch = new MutationObserver(() => {
      watch.disconnect();
      done(Date.now());
    });
    watch.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  });
  hero().click();
  answeredAt = await Promise.race([changed, new Promise((done) => setTimeout(() => done(0), 5000))]);
}
const navigation = performance.getEntriesByType('navigation')[0];
const paints = Object.fromEntries(performance.getEntriesByType('paint').map((entry) => [entry.name, Math.round(origin + entry.startTime)]));
const at = (ms) => (ms ? Math.round(origin + ms) : 0);
const longTasks = performance.getEntriesByType('longtask').length;
return JSON.stringify({
  navigationStart: Math.round(origin),
  responseEnd: at(navigation?.responseEnd),
  domContentLoaded: at(navigation?.domContentLoadedEventEnd),
  loadEnd: at(navigation?.loadEventEnd),
  ...paints,
  scriptStarted,
  readyAtStart,
  ready: readyAt,
  answered: answeredAt,
  longTasks,
});
