import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: 'Compartir esta sesión',
    intro: 'Abre un issue nuevo en GitHub con esta sesión ya rellenada. No se envía nada hasta que pulses Submit allí.',
    publicTitle: 'El issue es público y está vinculado a tu cuenta de GitHub',
    publicBody:
      'Cualquiera puede leerlo, con tu nombre de GitHub al lado. Los resultados necesitan varios jugadores antes de publicarse, pero es una regla de fiabilidad, no de anonimato.',
    contains: 'Qué incluye',
    items: {
      build: 'El proyecto y el commit de la compilación o la huella del ZIP (de un repositorio privado, solo un hash)',
      pc: 'Tu tarjeta gráfica, tu procesador, la RAM y la memoria de vídeo en GB enteros, y el sistema y su versión',
      cfg: 'Los ajustes con los que el launcher inició la compilación',
      fps: 'Las cifras de tasa de fotogramas y las franjas que muestra el informe',
      run: 'La duración de la sesión, cómo terminó, el pico de memoria, lo que informó la compilación y los problemas conocidos',
    },
    notIn: 'Ni nombres, ni carpetas, ni números de serie, ni partidas guardadas. Los nombres y las carpetas de este PC se eliminan antes de mostrar nada.',
    payload: 'El texto exacto',
    copy: 'Copiar',
    copied: 'Copiado',
    hidden: 'Oculto en el modo captura',
    clipboardNote:
      'Este texto también se copia al portapapeles. Esta vez es demasiado largo para el enlace, así que pégalo en el primer campo del formulario.',
    log: 'Guardar también mi registro para adjuntarlo',
    logOlder: 'Solo se conserva el registro de la última sesión: cada vez que pulsas Jugar se sustituye, así que el registro de esta sesión ya no está.',
    logHint:
      'Guarda las últimas 2000 líneas del registro de esta sesión, sin nombres ni carpetas, para que puedas arrastrarlo al issue.',
    logSaved: 'Registro guardado. Arrástralo al issue:',
    open: 'Abrir en GitHub',
    opened: 'El formulario del issue está abierto en tu navegador y el texto está en tu portapapeles.',
  },
};
