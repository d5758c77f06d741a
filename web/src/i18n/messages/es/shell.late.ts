import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: 'Tus ajustes no se guardaron',
    body: 'Tus cambios solo valen en esta ventana; se intentará guardar de nuevo con tu próximo cambio.',
  },
  offline: {
    title: '{drives} no está conectado.',
    body: 'Ahí están: {folders}. Las instalaciones, las actualizaciones, Jugar y las partidas guardadas que los usan dejarán de funcionar hasta que vuelvas a conectarlo o elijas otras carpetas.',
    change: 'Cambiar carpetas',
    folders: {
      install: 'carpeta de instalación',
      cache: 'carpeta de la caché de shaders',
      saves: 'carpeta de partidas guardadas',
      game: 'archivos del juego',
    },
  },
  bulk: {
    toolbar: 'Proyectos seleccionados',
    picked: { one: '{count} seleccionado', other: '{count} seleccionados' },
    clear: 'Borrar selección',
    favoriteAll: 'Añadir todos a favoritos',
    unfavoriteAll: 'Quitar todos de favoritos',
    watchAll: 'Seguir todos',
    unwatchAll: 'Dejar de seguir todos',
    finished: 'Terminado: {done} de {total}',
    failed: '{name}: error, consulta su registro',
    notStarted: '{name}: {reason}',
    stopRest: 'Detener los que siguen en espera',
    moveUp: 'Subir',
    moveDown: 'Bajar',
    remove: 'Quitar de la cola',
    pick: 'Seleccionar',
    unpick: 'Deseleccionar',
    kinds: {
      install: { label: 'Instalar', menu: 'Instalar selección ({count})', running: 'Instalando {at} de {total}' },
      update: { label: 'Actualizar', menu: 'Actualizar selección ({count})', running: 'Actualizando {at} de {total}' },
      warm: { label: 'Precalentar shaders', menu: 'Precalentar shaders ({count})', running: 'Precalentando {at} de {total}' },
      uninstall: { label: 'Desinstalar', menu: 'Desinstalar selección ({count})', running: 'Desinstalando {at} de {total}' },
    },
  },
};
