import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '{value} %',
    seconds: '{value} sek.',
    minutes: '{value} min.',
    hoursMinutes: '{hours} godz. {minutes} min.',
    yes: 'Tak',
    no: 'Nie',
    unknown: 'Nieznane',
  },
};
