import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'Nigdy nie pytaj o udostępnianie sesji',
    neverAskHint:
      'Po zakończeniu sesji Kelvoranth może zapytać, czy ją udostępnić. Udostępnienie zawsze wymaga Twojego kliknięcia w raporcie sesji; nic nie jest wysyłane samo.',
  },
};
