import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '{value}%',
    seconds: '{value} 秒',
    minutes: '{value} 分钟',
    hoursMinutes: '{hours} 小时 {minutes} 分钟',
    yes: '是',
    no: '否',
    unknown: '未知',
  },
};
