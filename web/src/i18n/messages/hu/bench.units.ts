import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '{value}%',
    seconds: '{value} mp',
    minutes: '{value} perc',
    hoursMinutes: '{hours} óra {minutes} perc',
    yes: 'Igen',
    no: 'Nem',
    unknown: 'Nem ismert',
  },
};
