import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'Notificaciones',
  closeNotice: 'Cerrar el aviso',
  skipToPlay: 'Saltar a Jugar',
  nav: {
    label: 'Páginas',
    builds: 'Biblioteca',
    mods: 'Modificaciones',
    settings: 'Ajustes',
  },
  window: {
    minimise: 'Minimizar',
    maximise: 'Maximizar',
    restore: 'Restaurar',
  },
  unlocked: 'Has desbloqueado un estilo nuevo. Lo encontrarás en Ajustes, en Apariencia.',
  command: {
    title: 'Un comando en una terminal está cambiando los datos de Kelvoranth',
    body:
      'Esta ventana no cambia nada hasta que termine: las instalaciones, actualizaciones, Jugar y los cambios de carpeta esperan. Lo que cambies en los ajustes se conserva.',
    log: 'Las últimas líneas del comando',
    wait: 'Esperando a que termine el comando de la terminal',
  },
  update: {
    out: 'Ya está disponible Kelvoranth {tag}',
    outHint: 'Actualiza ahora, o más tarde desde la barra lateral.',
    notes: 'Notas de la versión',
    downloading: 'Descargando {tag}',
    ready: '{tag} está listo',
    restart: 'Reiniciar ahora',
    failed: 'No se pudo actualizar a {tag}',
    page: 'Página de descarga',
    limited:
      'GitHub está limitando las solicitudes de tu red en este momento. Vuelve a intentarlo a partir de las {time} o descarga la actualización desde la página de versiones.',
    preparing: 'Preparando la actualización…',
    fetching: 'Descargando la actualización…',
    installing: 'Instalando la actualización…',
    restarting: 'Reiniciando…',
    unfinished: 'La actualización no terminó',
    progress: '{got} de {total}',
    notNow: 'Ahora no',
  },
};
