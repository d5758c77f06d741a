import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'Не предлагать делиться сессиями',
    neverAskHint:
      'Когда сессия заканчивается, Kelvoranth может спросить, поделиться ли ею. Поделиться можно только вашим нажатием в отчёте сессии; само по себе ничего не отправляется.',
  },
};
