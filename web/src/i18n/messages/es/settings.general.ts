import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: 'Ajustes',
  nav: {
    label: 'Secciones de ajustes',
    general: 'Ajustes generales',
    game: 'Juego y herramientas',
    graphics: 'Gráficos',
    controller: 'Mandos',
    mods: 'Modificaciones',
  },
  privacy: {
    title: 'Privacidad',
    screenshot: 'Modo captura',
    screenshotHint: 'Muestra nombres de ejemplo y oculta rutas, notas y registros, para compartir imágenes del launcher.',
    othersHidden: 'Los demás ajustes están ocultos en el modo captura.',
  },
  network: {
    title: 'Red',
    description:
      'Usa un proxy HTTP local para la lista de proyectos del launcher, las descargas de Git, los paquetes de Rust y las actualizaciones. Reinicia el launcher después de guardar. Déjalo vacío para usar la conexión de tu sistema.',
    proxy: 'Proxy HTTP',
    hint: 'Ejemplo: http://127.0.0.1:7890. Usa un proxy de confianza; no incluyas ninguna contraseña.',
    save: 'Guardar',
    invalid: 'Introduce la URL de un proxy HTTP con host y puerto.',
  },
  mods: {
    title: 'Mods y controles',
    description:
      'Quastel-NVIDIA (v2026.11.29.01 y posteriores) carga todas las DLL de su carpeta de mods en cada inicio, antes de que se ejecute el juego. Todas sus compilaciones comparten esta carpeta.',
    warning: 'Un mod es un programa que se ejecuta dentro del juego con tus permisos. Añade solo DLL de personas de confianza.',
    folder: 'Carpeta de mods',
    add: 'Añadir un mod…',
    pickTitle: 'Elige una DLL de mod',
    filterName: 'DLL de mod',
    added: 'Se añadió {file}. Se cargará en el próximo inicio.',
    empty: 'Aún no hay mods. Añade una DLL o pon una en la carpeta.',
    load: 'Cargar {file}',
    offHint: 'Desactivado: se queda en la carpeta, pero no se carga.',
    remove: 'Quitar',
    removeConfirm: 'Quitar {file}',
    keep: 'Conservar',
    removed: 'Se quitó {file}.',
    controlsTitle: 'Ratón, teclado y mandos',
    controlsDescription:
      'Quastel-NVIDIA lee los mandos por su cuenta, también los mandos USB genéricos además de los de Xbox y PlayStation, y tiene sus propios controles de ratón y teclado. Las demás compilaciones usan las teclas de mando.',
    mnk: 'Ratón y teclado',
    mnkHint:
      'Actívalo en el juego: pulsa F1 y luego MOUSE AND KEYBOARD. Sus teclas están en bindings.ini, y KEY BINDINGS, en el mismo menú, las cambia mientras juegas.',
    openBindings: 'Mostrar bindings.ini',
    noBindings: 'bindings.ini se crea la primera vez que se activan el ratón y el teclado.',
  },
  about: {
    title: 'Acerca de',
    by: '{name} por {team}',
    credits:
      'La lista de proyectos procede del portal del creador, basado en los datos del tracker de la comunidad. Los proyectos son obra de sus autores y se basan en el runtime de Quastel, de su autor y sus colaboradores.',
    basedOn: 'Licencia y agradecimientos',
    license:
      'Software libre bajo la GNU General Public License, versión 3 o posterior (GPL-3.0-or-later). Gracias al colaborador que rediseñó el launcher anterior y al que añadió el selector de partidas, los puntos de control, los preajustes y el seguimiento de compilaciones.',
    source: 'Código fuente',
    legal: 'Aviso legal',
    legalHint:
      'Tú aportas tu propia copia del juego y eres responsable de lo que instalas, compilas y ejecutas. Kelvoranth solo gestiona los proyectos.',
  },
};
