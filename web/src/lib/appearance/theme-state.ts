import {
  BUILT_IN_LOOKS,
  MAX_CUSTOM_LOOKS,
  isCustomLook,
  type BuiltInLookId,
  type CustomLook,
  type LookSpec,
} from './looks';

export const THEMES_KEY = 'kelvoranth.themes';
export const LEGACY_THEME_KEY = 'kelvoranth.theme';
export const PAWS_KEY = 'kelvoranth.paws';

export type ThemeState = {
  /** A built-in id or a custom look's id. */
  active: string;
  /** In creation order, at most three. */
  custom: readonly CustomLook[];
};

export type CurrentLook = {
  id: string;
  builtIn: BuiltInLookId | null;
  spec: LookSpec;
};

export type TextStore = {
  read(key: string): string | null;
  write(key: string, value: string): void;
};

/** Up to eight lower-case base-36 characters, unused by the given looks. */
export function newLookId(taken: readonly CustomLook[], random: () => number = Math.random): string {
  for (;;) {
    const id = random().toString(36).slice(2, 10);
    if (id && !taken.some((look) => look.id === id) && !(id in BUILT_IN_LOOKS)) return id;
  }
}

function parseStoredThemes(text: string | null): ThemeState | undefined {
  if (text === null) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return undefined;
  }
  if (typeof parsed !== 'object' || parsed === null) return undefined;
  const { active, custom } = parsed as Record<string, unknown>;
  if (!Array.isArray(custom)) return undefined;
  const looks = custom.filter(isCustomLook).slice(0, MAX_CUSTOM_LOOKS);
  return {
    active: typeof active === 'string' ? active : 'dark',
    custom: looks.map(({ id, name, base, accent, ground, glass, roundness }) => ({
      id,
      name,
      base,
      accent,
      ground,
      glass,
      roundness,
    })),
  };
}

/** The stored theme state, or what an older single choice (or nothing) stands for. */
export function loadThemeState(store: TextStore, calmName: () => string): ThemeState {
  const stored = parseStoredThemes(store.read(THEMES_KEY));
  if (stored) return stored;
  const legacy = store.read(LEGACY_THEME_KEY);
  if (legacy === 'calm') {
    const calm: CustomLook = {
      id: newLookId([]),
      name: calmName(),
      base: 'dark',
      accent: '#5b9aa5',
      ground: '#101417',
      glass: 40,
      roundness: 100,
    };
    return { active: calm.id, custom: [calm] };
  }
  if (legacy === 'light' || legacy === 'paws') return { active: legacy, custom: [] };
  return { active: 'dark', custom: [] };
}

export function currentLookOf(state: ThemeState, pawsUnlocked: boolean): CurrentLook {
  const custom = state.custom.find((look) => look.id === state.active);
  if (custom) {
    const { id, ...spec } = custom;
    return { id, builtIn: null, spec };
  }
  const builtIn: BuiltInLookId =
    state.active === 'light' ? 'light' : state.active === 'paws' && pawsUnlocked ? 'paws' : 'dark';
  return { id: builtIn, builtIn, spec: { ...BUILT_IN_LOOKS[builtIn] } };
}
