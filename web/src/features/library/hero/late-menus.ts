import { latePart } from '@/components/ui/late-part';

/**
 * The project menus' entries, loaded just after the first frame. Until they arrive, a menu's
 * trigger is drawn alone, as it looks without the menus' own code: nothing can open it yet.
 */
export const projectMenus = latePart(() => import('./menu-parts'));
