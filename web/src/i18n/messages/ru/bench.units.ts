import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '{value} %',
    seconds: '{value} с',
    minutes: '{value} мин',
    hoursMinutes: '{hours} ч {minutes} мин',
    yes: 'Да',
    no: 'Нет',
    unknown: 'Неизвестно',
  },
};
