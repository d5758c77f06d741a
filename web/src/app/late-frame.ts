import { latePart } from '@/components/ui/late-part';
import { loadWords } from '@/i18n';

/**
 * The frame's parts that the first screen draws without (late-frame-parts.ts), loaded just
 * after its first frame. A notice or banner the snapshot raises before they arrive shows as
 * they do.
 */
export const lateFrame = latePart(() => Promise.all([import('./late-frame-parts'), loadWords('late')]).then(([parts]) => parts));
