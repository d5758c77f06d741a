// The translation runtime picks the locale and sets the document's language and direction
// while it loads, and the theme engine applies the saved look, both before the first render.
import { whenStartTableLoaded } from '@/i18n';
import '@/lib/appearance';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from '@/app/app';
import { detectPlatform, inShell, windowLabel } from '@/lib/bridge';
import { markRestOnRoot } from '@/lib/rest';
import { closeTabCycle } from '@/lib/utils/tab-cycle';
import { connectMainWindowEarly } from '@/lib/store';
import '@/styles/index.css';

const label = windowLabel();
const isUpdater = label === 'updater';
const platform = detectPlatform();

if (inShell() && platform !== 'other' && !isUpdater) document.body.classList.add('has-glass');
document.body.classList.add(platform === 'macos' ? 'is-mac' : 'is-windows');

// The window holds nothing but the page: Tab goes round the page's own stops.
if (inShell()) closeTabCycle();

// On the browser mock, the browser tests switch looks inside the loaded page.
if (!inShell()) void import('@/dev/mock/look-hooks').then((hooks) => hooks.installLookHooks(window));

// The style sheet's looping animations hold still while the page is at rest.
markRestOnRoot();

// The browser's own menu only where text is edited or marked as selectable.
document.addEventListener('contextmenu', (event) => {
  const target = event.target instanceof Element ? event.target : null;
  if (target?.closest('input, textarea, [data-selectable]')) return;
  event.preventDefault();
});

const root = document.getElementById('root');
if (!root) throw new Error('index.html is missing #root');

// The main window sends the system languages and then asks for its first snapshot now,
// while its words load, and its root takes that connection over; the updater's root
// connects when it mounts. The first frame waits for the start language's table, so it is
// never drawn in English first, and in the main window for the first snapshot, so it is
// already the library.
const firstSnapshot = isUpdater ? undefined : connectMainWindowEarly();
void Promise.all([whenStartTableLoaded(), firstSnapshot]).then(() =>
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);
