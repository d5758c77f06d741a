// The translation runtime picks the locale and sets the document's language and direction
// while it loads, and the theme engine applies the saved look, both before the first render.
import { whenStartTableLoaded } from '@/i18n';
import '@/lib/appearance';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from '@/app/app';
import { detectPlatform, inShell, windowLabel } from '@/lib/bridge';
import { markRestOnRoot } from '@/lib/rest';
import '@/styles/index.css';

const label = windowLabel();
const isUpdater = label === 'updater';
const platform = detectPlatform();

if (inShell() && platform !== 'other' && !isUpdater) document.body.classList.add('has-glass');
document.body.classList.add(platform === 'macos' ? 'is-mac' : 'is-windows');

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

// The app connects its root to the back end when it mounts (the main window sends the
// system languages first; the updater does not) and picks the page by the window's label.
// The first frame waits for the start language's table, so it is never drawn in English first.
void whenStartTableLoaded().then(() =>
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  ),
);
