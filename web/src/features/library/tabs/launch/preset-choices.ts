import type { LaunchPreset } from '@/lib/types/view';

export const DETECTED = '__detected';

export interface PresetChoice {
  value: string;
  /** The detected script's name, or the preset's. */
  name: string;
  detected: boolean;
}

/** The presets a project may use: a standalone program takes arguments only. */
export function usablePresets(presets: readonly LaunchPreset[], standalone: boolean): LaunchPreset[] {
  return standalone ? presets.filter((preset) => preset.switches === null) : [...presets];
}

export function presetChoices(usable: readonly LaunchPreset[], detected: string | null): PresetChoice[] {
  const named = usable.map((preset) => ({ value: preset.name, name: preset.name, detected: false }));
  return detected ? [{ value: DETECTED, name: detected, detected: true }, ...named] : named;
}

/** The choice the drop-down shows: the player's, else the detected script, else the first. */
export function shownChoice(chosen: string, choices: readonly PresetChoice[]): string {
  if (chosen !== '' && choices.some((choice) => choice.value === chosen)) return chosen;
  return choices[0]?.value ?? '';
}

/** The name `apply_preset` gets: the chosen preset's, or null for the detected script. */
export function presetToApply(shown: string): string | null {
  return shown === DETECTED ? null : shown;
}
