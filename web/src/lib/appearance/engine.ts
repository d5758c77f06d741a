import { builtInInk, effectiveGround, lookColours, parseHex, rounded } from './colours';
import {
  MAX_CUSTOM_LOOKS,
  clampRound,
  isColour,
  isLookBase,
  sanitizeLookName,
  type BuiltInLookId,
  type CustomLook,
  type LookSpec,
} from './looks';
import {
  PAWS_KEY,
  THEMES_KEY,
  currentLookOf,
  loadThemeState,
  newLookId,
  type CurrentLook,
  type TextStore,
  type ThemeState,
} from './theme-state';

/** What the desktop window is told, so its system backdrop matches the look. */
export type WindowLook = { dark: boolean; glass: boolean; tint: [number, number, number] };

export type LookKind = BuiltInLookId | 'custom';

export type ThemeEngineDeps = {
  store: TextStore;
  /** The document root, or none where there is no document. */
  root: HTMLElement | null;
  /** Present only inside the desktop shell; failures are ignored. */
  sendWindowLook?: (look: WindowLook) => unknown;
  /** The display name of the older "calm" look in the current language. */
  calmName: () => string;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
};

export const WINDOW_LOOK_DELAY_MS = 120;

export type ThemeEngine = ReturnType<typeof createThemeEngine>;

export function createThemeEngine(deps: ThemeEngineDeps) {
  const setTimer = deps.setTimer ?? ((run: () => void, ms: number) => setTimeout(run, ms));
  const clearTimer = deps.clearTimer ?? ((handle: unknown) => clearTimeout(handle as ReturnType<typeof setTimeout>));
  const listeners = new Set<() => void>();
  // Remembered here too, so the unlock holds for this page even when storage refuses it.
  let pawsUnlockedHere = false;
  let state: ThemeState = loadThemeState(deps.store, deps.calmName);
  let current: CurrentLook = currentLookOf(state, pawsUnlocked());
  let appliedProperties: string[] = [];
  let pendingWindowLook: unknown;

  function pawsUnlocked(): boolean {
    return pawsUnlockedHere || deps.store.read(PAWS_KEY) === '1';
  }

  function apply(): void {
    current = currentLookOf(state, pawsUnlocked());
    const { root } = deps;
    if (root) {
      for (const name of appliedProperties) root.style.removeProperty(name);
      appliedProperties = [];
      root.setAttribute('data-theme', current.builtIn ?? current.spec.base);
      root.style.colorScheme = current.spec.base;
      if (current.spec.glass === 0) root.setAttribute('data-flat', '');
      else root.removeAttribute('data-flat');
      const tokens = current.builtIn === null ? lookColours(current.spec) : { '--color-on-accent': builtInInk(current.builtIn) };
      for (const [name, value] of Object.entries(tokens)) {
        root.style.setProperty(name, value);
        appliedProperties.push(name);
      }
    }
    scheduleWindowLook();
    for (const listener of [...listeners]) listener();
  }

  function scheduleWindowLook(): void {
    const send = deps.sendWindowLook;
    if (!send) return;
    if (pendingWindowLook !== undefined) clearTimer(pendingWindowLook);
    const { spec, builtIn } = current;
    const ground = builtIn ? parseHex(spec.ground) : rounded(effectiveGround(spec));
    const look: WindowLook = { dark: spec.base === 'dark', glass: spec.glass > 0, tint: [...ground] };
    pendingWindowLook = setTimer(() => {
      pendingWindowLook = undefined;
      try {
        Promise.resolve(send(look)).catch(() => {});
      } catch {
        // The window's backdrop is a nicety; the page looks right without it.
      }
    }, WINDOW_LOOK_DELAY_MS);
  }

  function commit(next: ThemeState): void {
    state = next;
    deps.store.write(THEMES_KEY, JSON.stringify({ active: state.active, custom: state.custom }));
    apply();
  }

  function tidy(spec: LookSpec): LookSpec {
    return {
      ...spec,
      name: sanitizeLookName(spec.name),
      glass: clampRound(spec.glass, 0, 100),
      roundness: clampRound(spec.roundness, 0, 150),
    };
  }

  return {
    getState: (): ThemeState => state,
    getCurrentLook: (): CurrentLook => current,
    getCustomLooks: (): readonly CustomLook[] => state.custom,
    getLookKind: (): LookKind => current.builtIn ?? 'custom',
    pawsUnlocked,

    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    /** Applies the loaded look; the loaded state is not written until it changes. */
    start(): void {
      apply();
    },

    selectLook(id: string): void {
      commit({ ...state, active: id });
    },

    /** Adds a custom look and makes it current; none when three exist already. */
    createLook(spec: LookSpec): string | undefined {
      if (state.custom.length >= MAX_CUSTOM_LOOKS) return undefined;
      const id = newLookId(state.custom);
      commit({ active: id, custom: [...state.custom, { ...tidy(spec), id }] });
      return id;
    },

    updateLook(id: string, changes: Partial<LookSpec>): void {
      const index = state.custom.findIndex((look) => look.id === id);
      const look = state.custom[index];
      if (!look) return;
      const accepted: Partial<LookSpec> = {};
      if (typeof changes.name === 'string') accepted.name = changes.name;
      if (isLookBase(changes.base)) accepted.base = changes.base;
      if (isColour(changes.accent)) accepted.accent = changes.accent.toLowerCase();
      if (isColour(changes.ground)) accepted.ground = changes.ground.toLowerCase();
      if (typeof changes.glass === 'number' && Number.isFinite(changes.glass)) accepted.glass = changes.glass;
      if (typeof changes.roundness === 'number' && Number.isFinite(changes.roundness))
        accepted.roundness = changes.roundness;
      const custom = [...state.custom];
      custom[index] = { ...tidy({ ...look, ...accepted }), id };
      commit({ ...state, custom });
    },

    deleteLook(id: string): void {
      const look = state.custom.find((entry) => entry.id === id);
      if (!look) return;
      const custom = state.custom.filter((entry) => entry.id !== id);
      commit({ active: state.active === id ? look.base : state.active, custom });
    },

    /** The wordmark's easter egg: remembers the unlock and switches to the paws look. */
    unlockPaws(): void {
      pawsUnlockedHere = true;
      deps.store.write(PAWS_KEY, '1');
      commit({ ...state, active: 'paws' });
    },
  };
}
