import { latePart } from './late-part';

/** The Radix overlays (tooltips, menus, the popover), loaded just after the first frame. */
export const overlays = latePart(() => import('./overlay-parts'));
