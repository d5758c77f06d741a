import type { GpuInfo, PcProfile } from '@/lib/types/view';

export interface SpecOverrides {
  spec_ram_gb: number | null;
  spec_vram_gb: number | null;
}

export function firstCard(profile: PcProfile | null | undefined): GpuInfo | null {
  return profile?.gpus[0] ?? null;
}

const emptyProfile: PcProfile = {
  gpus: [],
  ram_gb: null,
  cpu: null,
  cpu_cores: null,
  translated: false,
  commit_limit_gb: null,
  commit_used_gb: null,
  os_version: null,
};

/** The profile with the player's own memory figures in place of the measured ones. */
export function applySpecOverrides(profile: PcProfile | null, settings: SpecOverrides): PcProfile | null {
  const { spec_ram_gb: ram, spec_vram_gb: vram } = settings;
  if (ram == null && vram == null) return profile;
  const base = profile ?? emptyProfile;
  let gpus = base.gpus;
  if (vram != null) {
    const [first, ...rest] = gpus;
    gpus = first ? [{ ...first, vram_gb: vram }, ...rest] : [{ name: '', vendor: 'Other', vram_gb: vram }];
  }
  return { ...base, gpus, ram_gb: ram ?? base.ram_gb };
}
