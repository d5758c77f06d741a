import type { Plugin } from 'vite';

/**
 * Marks the page's entry script as render-blocking. The translations and the theme engine set
 * the language, direction and stored look while that script loads; without this a browser may
 * paint a first frame in the default look before the script has run.
 */
export function renderBlockingEntry(): Plugin {
  return {
    name: 'kelvoranth-render-blocking-entry',
    transformIndexHtml: {
      order: 'post',
      handler: (html) => html.replace(/<script type="module"(?![^>]*\bblocking=)/, '<script type="module" blocking="render"'),
    },
  };
}
