import { latePart } from '@/components/ui/late-part';

/**
 * The details panel's tabs and bodies, loaded just after the first frame: the panel lies
 * below the hero, out of the first screen, which draws its empty section in their place.
 */
export const detailsPanel = latePart(() => import('./details-panel'));
