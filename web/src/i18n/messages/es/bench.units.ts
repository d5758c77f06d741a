import type { TableShape } from '../../catalog';
import type { benchUnits as english } from '../en/bench.units';

export const benchUnits: TableShape<typeof english> = {
  unit: {
    fps: '{value}\u00A0FPS',
    gb: '{value}\u00A0GB',
    mb: '{value}\u00A0MB',
    percent: '{value}\u00A0%',
    seconds: '{value}\u00A0s',
    minutes: '{value}\u00A0min',
    hoursMinutes: '{hours}\u00A0h {minutes}\u00A0min',
    yes: 'Sí',
    no: 'No',
    unknown: 'Desconocido',
  },
};
