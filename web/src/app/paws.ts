import { useMemo } from 'react';
import { pawsUnlocked, unlockPaws, useLookKind } from '@/lib/appearance';
import type { PawsUnlock } from './use-wordmark-clicks';

/** The hidden paws look as the brand mark sees it: whether it shows, and how to unlock it. */
export function usePaws(): PawsUnlock & { active: boolean } {
  const active = useLookKind() === 'paws';
  return useMemo(() => ({ active, isUnlocked: pawsUnlocked, unlock: unlockPaws }), [active]);
}
