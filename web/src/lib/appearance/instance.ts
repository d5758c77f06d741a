import { t } from '@/i18n';
import { readStored, writeStored } from '@/i18n/storage';
import { inShell, windowLook } from '@/lib/bridge';
import { createThemeEngine } from './engine';

/**
 * The page's one theme engine. It is made, and the stored look applied to the document root,
 * while this module loads: before the first render, so no frame shows the default colours
 * when another look is chosen.
 */
export const themeEngine = createThemeEngine({
  store: { read: readStored, write: writeStored },
  root: typeof document === 'undefined' ? null : document.documentElement,
  sendWindowLook: inShell() ? (look) => windowLook(look.dark, look.glass, look.tint) : undefined,
  calmName: () => t('format.theme.calm'),
});

themeEngine.start();
