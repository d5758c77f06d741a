import type { MemoryMode, OutputResolution, PcProfile } from '@/lib/types/view';

// "Within 0.01" of a scale: 0.75 - 0.74 is a hair above 0.01 in binary, and must match.
const SCALE_TOLERANCE = 0.01 + 1e-9;

export type PresetId = 'fast' | 'balanced' | 'best';

/** The four graphics choices a preset sets; every other field is left as it is. */
export interface PresetChoices {
  series_s: boolean;
  render_scale: number;
  output?: OutputResolution;
  memory?: MemoryMode;
}

export interface GraphicsPreset {
  id: PresetId;
  series_s: boolean;
  render_scale: number;
  output: OutputResolution;
  memory: MemoryMode;
}

export const graphicsPresets: readonly GraphicsPreset[] = [
  { id: 'fast', series_s: true, render_scale: 0.5, output: 'Default', memory: 'Light' },
  { id: 'balanced', series_s: true, render_scale: 0.75, output: 'Default', memory: 'Normal' },
  { id: 'best', series_s: false, render_scale: 1, output: 'Screen', memory: 'Normal' },
];

/**
 * The preset a set of choices amounts to: the render scale counts for the Series S presets
 * only, the output for the Series X one only.
 */
export function matchPreset(graphics: PresetChoices): PresetId | null {
  const output = graphics.output ?? 'Default';
  const memory = graphics.memory ?? 'Normal';
  const match = graphicsPresets.find(
    (preset) =>
      preset.series_s === graphics.series_s &&
      (preset.series_s ? Math.abs(graphics.render_scale - preset.render_scale) <= SCALE_TOLERANCE : preset.output === output) &&
      preset.memory === memory,
  );
  return match?.id ?? null;
}

export function applyPreset<G extends PresetChoices>(graphics: G, id: PresetId): G {
  const preset = graphicsPresets.find((candidate) => candidate.id === id);
  if (!preset) return graphics;
  const { series_s, render_scale, output, memory } = preset;
  return { ...graphics, series_s, render_scale, output, memory };
}

/** `fast` for cards of up to 8 GB or PCs with up to 16 GB of memory, else `balanced`. */
export function recommendedPreset(profile: PcProfile | null): 'fast' | 'balanced' {
  const vram = Math.max(0, ...(profile?.gpus ?? []).map((card) => card.vram_gb ?? 0));
  const ram = profile?.ram_gb ?? 0;
  return (vram > 0 && vram <= 8) || (ram > 0 && ram <= 16) ? 'fast' : 'balanced';
}
