import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '{value}%',
    seconds: '{value} ثانیه',
    minutes: '{value} دقیقه',
    hoursMinutes: '{hours} ساعت و {minutes} دقیقه',
    yes: 'بله',
    no: 'خیر',
    unknown: 'نامشخص',
  },
};
