import { useCallback, useRef } from 'react';
import { toast } from '@/lib/toast';
import { t } from '@/i18n';

/** Clicks on the brand mark that unlock the hidden look. */
export const UNLOCK_CLICKS = 7;

export interface PawsUnlock {
  isUnlocked: () => boolean;
  unlock: () => void;
}

/**
 * Counts clicks on the brand mark from when it is shown; from the seventh on, while the
 * paws look is still locked, it is unlocked and one success toast says where to find it.
 */
export function useWordmarkClicks(paws: PawsUnlock): () => void {
  const count = useRef(0);
  return useCallback(() => {
    count.current += 1;
    if (count.current < UNLOCK_CLICKS || paws.isUnlocked()) return;
    paws.unlock();
    toast.success(t('shell.unlocked'));
  }, [paws]);
}
