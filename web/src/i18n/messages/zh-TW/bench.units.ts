import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '{value}%',
    seconds: '{value} 秒',
    minutes: '{value} 分鐘',
    hoursMinutes: '{hours} 小時 {minutes} 分鐘',
    yes: '是',
    no: '否',
    unknown: '不明',
  },
};
