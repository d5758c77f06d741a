import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '{value} %',
    seconds: '{value} s',
    minutes: '{value} min',
    hoursMinutes: '{hours} h {minutes} min',
    yes: 'Ja',
    no: 'Nein',
    unknown: 'Unbekannt',
  },
};
