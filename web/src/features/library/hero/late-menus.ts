import { latePart } from '@/components/ui/late-part';
import { overlays } from '@/components/ui/overlays';
import { loadWords } from '@/i18n';

/**
 * The project menus' entries, loaded just after the first frame; they count as arrived once the
 * menus' own code has too. Until then a menu's trigger is drawn alone, as it looks; a press on
 * it opens the menu as they arrive (useEarlyPress).
 */
export const projectMenus = latePart(() => Promise.all([import('./menu-parts'), overlays.load(), loadWords('late')]).then(([parts]) => parts));
