import type { SessionRecord, Telemetry } from '@/lib/types/view';

// Small session records for the report's tests: each test spells out only what it is about.

export const BUILD_A = 'git:aaaaaaa1111111111111111111111111111111';
export const BUILD_B = 'git:bbbbbbb2222222222222222222222222222222';

export const emptyTel: Telemetry = {
  rv: null, ttff: null, shp: null, pmade: null, ploaded: null, prej: null, prefused: null, mguard: null, devrm: null, dips: null,
};

export function session(patch: Partial<SessionRecord> = {}): SessionRecord {
  return {
    at: 1_767_000_000,
    b: BUILD_A,
    os: 'Windows 11',
    osb: null,
    run: null,
    gpu: null,
    gvend: 'nvidia',
    drv: null,
    vram: null,
    ram: null,
    cpu: null,
    cfg: { rt: false, up: null, fg: false, preset: null, scale: null, ss: null, msav: null },
    fps: null,
    len: 1800,
    exit: 'ok',
    code: 0,
    signal: null,
    starts: 1,
    mem: { ram: null, vram: null, vlim: null },
    tel: null,
    diag: null,
    ...patch,
  } as SessionRecord;
}

export const fpsOf = (avg: number, med: number, p5: number, p1: number, bands = [50, 30, 10, 10, 0, 0]) => ({
  n: 900, t0: 0, t1: 0, avg, med, p5, p1, bands, iv: null,
});
