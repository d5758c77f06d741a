import { clickOn, focusOn, shown, type Target } from '../engine/actions';
import type { EnginePage, KeyName } from '../engine/engine';
import { settled, until } from '../engine/wait';

// Every dialog and screen of the page, reached on the browser mock as a player reaches it.
// The steps find their elements by structure, not by text, so they serve every language.

export type Look = 'dark' | 'light';
export type Language = 'en' | 'fa' | 'de';

export type Step = { click: Target; modifier?: 'Control' } | { focus: Target } | { type: string } | { press: KeyName } | { wait: string };

export interface View {
  name: string;
  /** The mock's state, as the page address's query. */
  query: string;
  steps: Step[];
  /** The control a player must reach: shown, and the element found at its own centre. */
  main: string;
  /** A screen's scrolled areas, which must show as much as their room allows. */
  regions?: string[];
}

const HERO_ACTION: Target = { css: '[data-testid=hero-action]' };
const ADD_A_BUILD: Target = { css: '[data-testid=sidebar] button:has(svg.lucide-folder-plus)' };
const DIALOG = '[role=dialog]';
const openImport: Step[] = [{ click: ADD_A_BUILD }, { wait: `${DIALOG} input` }];

export const DIALOGS: View[] = [
  { name: 'notice', query: '?notice=0', steps: [{ wait: DIALOG }], main: `${DIALOG} [data-dialog-body] ol > li:last-child` },
  { name: 'import', query: '', steps: openImport, main: `${DIALOG} input` },
  {
    name: 'import-refusal',
    query: '',
    steps: [...openImport, { type: 'ftp://example.com/build.zip' }, { press: 'Enter' }, { wait: '[role=alert]' }],
    main: `${DIALOG} [role=alert]`,
  },
  {
    name: 'import-offer',
    query: '?probe=manifest',
    // The offered files are the radios with a file name; Link and Build ZIP above are radios too.
    steps: [...openImport, { type: 'https://downloads.example.com/builds.json' }, { press: 'Enter' }, { wait: `${DIALOG} [role=radio]:has(.font-mono)` }],
    main: `${DIALOG} [role=radio]:has(.font-mono):last-child`,
  },
  {
    name: 'responsibility',
    query: '',
    steps: [...openImport, { type: 'https://github.com/owner/project' }, { press: 'Enter' }, { wait: `${DIALOG} input[type=checkbox]` }],
    main: `${DIALOG} input[type=checkbox]`,
  },
  {
    name: 'setup',
    query: '?state=fresh&platform=linux',
    steps: [{ click: HERO_ACTION }, { wait: `${DIALOG} svg.lucide-folder-open` }],
    main: `${DIALOG} button:has(svg.lucide-folder-open)`,
  },
  {
    name: 'trust',
    query: '?select=example-one/alpha&platform=linux',
    steps: [{ click: HERO_ACTION }, { wait: `${DIALOG} input[type=checkbox]` }],
    main: `${DIALOG} input[type=checkbox]`,
  },
  { name: 'move', query: '?move', steps: [{ wait: DIALOG }], main: `${DIALOG} footer button:last-child` },
  { name: 'import-error', query: '?importerror', steps: [{ wait: DIALOG }], main: `${DIALOG} footer button` },
  {
    name: 'saves',
    query: '?select=example-two/bravo',
    // The save list is the scrolled group; the tabs above it are a group of radios too.
    steps: [{ click: HERO_ACTION }, { wait: `${DIALOG} [role=radiogroup].overflow-y-auto [role=radio]` }],
    main: `${DIALOG} [role=radiogroup].overflow-y-auto [role=radio]`,
  },
  {
    name: 'uninstall',
    query: '?select=example-two/bravo',
    // The menu's code comes just after the first frame: the button opens it once it has arrived.
    steps: [
      { wait: 'button:has(svg.lucide-ellipsis)[aria-haspopup=menu]' },
      { click: { css: 'button:has(svg.lucide-ellipsis)' } },
      { click: { css: '[role=menuitem]', nth: -1 } },
      { wait: DIALOG },
    ],
    main: `${DIALOG} footer button:last-child`,
  },
  {
    name: 'update',
    query: '?select=example-five/echo',
    steps: [{ click: HERO_ACTION }, { wait: `${DIALOG} input[type=checkbox]` }],
    main: `${DIALOG} input[type=checkbox]`,
  },
  {
    name: 'share',
    query: '?select=example-two/bravo',
    // From the keyboard: the column under the hero settles (snaps) after any scroll, so a pointer
    // aimed at the tab or the button can land beside it.
    steps: [
      { focus: { css: '#library-tab-activity' } },
      { press: 'Enter' },
      { focus: { css: 'button:has(svg.lucide-share-2)' } },
      { press: 'Enter' },
      { wait: `${DIALOG} [data-testid=share-payload]` },
    ],
    main: `${DIALOG} [data-testid=share-payload]`,
  },
  {
    name: 'bulk',
    query: '',
    steps: [
      { click: { css: '[data-repo="example-one/alpha"]' }, modifier: 'Control' },
      { click: { css: '[data-repo="example-four/delta"]' }, modifier: 'Control' },
      { click: { css: '[role=toolbar] button:has(svg.lucide-download)' } },
      { wait: `${DIALOG} input[type=checkbox]` },
    ],
    main: `${DIALOG} input[type=checkbox]`,
  },
];

const NAV = '[data-testid=main-area] nav button';
const LIBRARY_AREAS = ['[data-testid=sidebar] [role=navigation]', '[data-testid=library-screen] > div.overflow-y-auto'];
const SETTINGS_PANES = ['general', 'appearance', 'background', 'game', 'graphics', 'launch', 'controller', 'mods', 'network', 'storage', 'developer', 'about'];

export const SCREENS: View[] = [
  { name: 'library', query: '?select=example-two/bravo', steps: [], main: '[data-testid=hero-action]', regions: LIBRARY_AREAS },
  {
    name: 'library-job',
    query: '?state=job&select=example-one/alpha',
    steps: [{ wait: '[data-testid=job-bar]' }],
    main: '[data-testid=job-bar] button:has(svg.lucide-file-text)',
    regions: LIBRARY_AREAS,
  },
  {
    name: 'mods',
    query: '?catalog=sample',
    steps: [{ click: { css: NAV, nth: 1 } }, { wait: '[data-testid=mod-card]' }],
    main: '[data-testid=mod-card] button',
    regions: ['[data-testid=main-area] div.h-full.overflow-y-auto'],
  },
  ...SETTINGS_PANES.map((pane) => ({
    name: `settings-${pane}`,
    query: '',
    steps: [{ click: { css: NAV, nth: -1 } }, { click: { css: `button[data-pane=${pane}]` } }, { wait: `#settings-pane` }],
    main: `#settings-pane :is(button, input, [role=switch], [role=combobox], [role=radio])`,
    regions: ['#settings-pane'],
  })),
];

/** Opens the page on the mock in a language and a look, and waits for its first snapshot. */
export async function openView(page: EnginePage, origin: string, view: View, language: Language): Promise<void> {
  const query = new URLSearchParams(view.query);
  if (language !== 'en') query.set('lang', language);
  const search = query.toString();
  await page.goto(`${origin}/${search ? `?${search}` : ''}`);
  await shown(page, '[data-list-row]');
  for (const step of view.steps) {
    if ('click' in step) await clickOn(page, step.click, step.modifier);
    else if ('focus' in step) await focusOn(page, step.focus);
    else if ('type' in step) await page.type(step.type);
    else if ('press' in step) await page.press(step.press);
    else await shown(page, step.wait);
  }
  await settled(page);
  await until(page, 'the fonts to load', () => document.fonts.status === 'loaded');
}

export const storageFor = (look: Look, language: Language): Record<string, string> => ({
  'kelvoranth.themes': JSON.stringify({ active: look, custom: [] }),
  ...(language === 'en' ? {} : { 'kelvoranth.locale': language }),
});
