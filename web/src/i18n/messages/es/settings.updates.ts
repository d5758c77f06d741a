import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'Actualizaciones',
    version: 'Versión {version}',
    available: '{tag} está disponible',
    ready: 'La actualización está lista',
    checking: 'Buscando actualizaciones…',
    downloading: 'Descargando y verificando…',
    failed: 'No se pudo buscar actualizaciones',
    current: 'Tienes la última versión',
    install: 'Actualizar y reiniciar',
    restart: 'Reiniciar ahora',
    check: 'Buscar ahora',
    notes: 'Notas de la versión',
    warn: 'Avisar antes de actualizar un proyecto',
    warnHint: 'Muestra qué sustituye una actualización y que la compilación anterior se puede restaurar una vez.',
  },
};
