export { themeEngine } from './instance';
export { useCurrentLook, useCustomLooks, useLookKind, usePawsUnlocked } from './hooks';
export { createThemeEngine, WINDOW_LOOK_DELAY_MS, type LookKind, type ThemeEngine, type WindowLook } from './engine';
export { lookColours, effectiveAccent, effectiveGround } from './colours';
export { decodeShareCode, encodeShareCode, SHARE_CODE_PREFIX } from './share-code';
export {
  ACCENT_SWATCHES,
  BUILT_IN_LOOKS,
  GROUND_SWATCHES,
  MAX_CUSTOM_LOOKS,
  type BuiltInLookId,
  type CustomLook,
  type LookBase,
  type LookSpec,
} from './looks';
export type { CurrentLook, ThemeState } from './theme-state';

import { themeEngine } from './instance';

export const selectLook = (id: string) => themeEngine.selectLook(id);
export const createLook: typeof themeEngine.createLook = (spec) => themeEngine.createLook(spec);
export const updateLook: typeof themeEngine.updateLook = (id, changes) => themeEngine.updateLook(id, changes);
export const deleteLook = (id: string) => themeEngine.deleteLook(id);
/** Called by the wordmark at its seventh click while paws is still locked. */
export const unlockPaws = () => themeEngine.unlockPaws();
export const pawsUnlocked = () => themeEngine.pawsUnlocked();
