import { useSyncExternalStore } from 'react';
import type { LookKind } from './engine';
import { themeEngine } from './instance';
import type { CustomLook } from './looks';
import type { CurrentLook } from './theme-state';

export function useCurrentLook(): CurrentLook {
  return useSyncExternalStore(themeEngine.subscribe, themeEngine.getCurrentLook, themeEngine.getCurrentLook);
}

export function useCustomLooks(): readonly CustomLook[] {
  return useSyncExternalStore(themeEngine.subscribe, themeEngine.getCustomLooks, themeEngine.getCustomLooks);
}

/** The current built-in id, or "custom" (the brand mark follows it). */
export function useLookKind(): LookKind {
  return useSyncExternalStore(themeEngine.subscribe, themeEngine.getLookKind, themeEngine.getLookKind);
}

export function usePawsUnlocked(): boolean {
  return useSyncExternalStore(themeEngine.subscribe, themeEngine.pawsUnlocked, themeEngine.pawsUnlocked);
}
