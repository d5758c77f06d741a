import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'Oturumları paylaşmayı hiç sorma',
    neverAskHint:
      'Bir oturum bittiğinde Kelvoranth onu paylaşmak isteyip istemediğinizi sorabilir. Paylaşım her zaman bir oturumun raporunda sizin tıklamanızla olur; hiçbir şey kendiliğinden gönderilmez.',
  },
};
