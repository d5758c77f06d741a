import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '%{value}',
    seconds: '{value} sn',
    minutes: '{value} dk',
    hoursMinutes: '{hours} sa {minutes} dk',
    yes: 'Evet',
    no: 'Hayır',
    unknown: 'Bilinmiyor',
  },
};
