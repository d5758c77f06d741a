/** The animated mark's time: speeds up smoothly while stirred, with a kick that fades. */
export class LiquidClock {
  time = 0;
  private rate: number;
  private kick = 0;
  private wasStirred = false;

  constructor(speed: number) {
    this.rate = speed;
  }

  /** Advances by one frame of `dt` seconds (capped at 0.1) and gives the loop phase. */
  step(dt: number, speed: number, stirred: boolean): number {
    const step = Math.min(Math.max(dt, 0), 0.1);
    if (stirred && !this.wasStirred) this.kick = 1;
    this.wasStirred = stirred;
    const goal = stirred ? speed * 1.25 : speed;
    this.rate += (goal - this.rate) * (1 - Math.exp(-step / 0.35));
    this.kick *= Math.exp(-step / 0.3);
    this.time += step * (this.rate + 5 * this.kick * speed);
    return liquidPhase(this.time);
  }
}

/** One loop lasts 20 s at speed 1, so the picture repeats exactly. */
export function liquidPhase(seconds: number): number {
  const loop = ((seconds % 20) + 20) % 20;
  return (loop / 20) * Math.PI * 2 + 0.7;
}

/** The fixed time asked for by the page address (`liquid-t`), or none when absent or not a number. */
export function fixedLiquidTime(search: string): number | undefined {
  let value: string | null;
  try {
    value = new URLSearchParams(search).get('liquid-t');
  } catch {
    return undefined;
  }
  if (value === null || value.trim() === '') return undefined;
  const seconds = Number(value);
  return Number.isFinite(seconds) ? seconds : undefined;
}

/** Canvas side and shader detail for a mark of CSS width `width`. */
export function liquidSizing(width: number, devicePixelRatio: number) {
  const w = Math.max(1, width);
  const ratio = Math.min(Math.max(devicePixelRatio || 1, 0), 2);
  const side = Math.min(1024, Math.max(1, Math.round(w * ratio)));
  return { side, detail: Math.min(1, Math.max(0, (w - 32) / 160)), px: 1 / side };
}
