import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'Añadir a favoritos',
    unfavorite: 'Quitar de favoritos',
    watch: 'Seguir',
    unwatch: 'Dejar de seguir',
    checkUpdates: 'Buscar actualizaciones',
    devRun: 'Ejecutar en consola',
    warm: 'Precalentar shaders',
    reinstall: 'Reinstalar',
    showInFolder: 'Mostrar en la carpeta',
    copyLink: 'Copiar enlace',
    linkCopied: 'Enlace copiado',
    uninstall: 'Desinstalar…',
    remove: 'Quitar de la biblioteca',
    removed: 'Quitado de tu biblioteca',
    openOwnLauncher: 'Abrir {name}',
    getOwnLauncher: 'Obtener y abrir {name}',
  },
  updateDialog: {
    title: '¿Actualizar este proyecto?',
    description:
      'Al actualizar se sustituye esta compilación. La anterior se conserva, así que puedes restaurarla una vez, pero el código fuente del proyecto se sustituye. Los cambios sin confirmar de la carpeta del proyecto se guardan como archivo de parche en la carpeta de parches de Kelvoranth antes de actualizar. La compilación tarda varios minutos. Tus partidas guardadas no se tocan.',
    dontShow: 'No volver a mostrar',
  },
};
