import type { TableShape } from '../../catalog';
import type { benchSettings as english } from '../en/bench.settings';

export const benchSettings: TableShape<typeof english> = {
  settings: {
    neverAsk: 'No preguntar nunca si quiero compartir sesiones',
    neverAskHint:
      'Cuando termina una sesión, Kelvoranth puede preguntarte si quieres compartirla. Compartir siempre requiere que hagas clic en el informe de una sesión; nada se envía por sí solo.',
  },
};
