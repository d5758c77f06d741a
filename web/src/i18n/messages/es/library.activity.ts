import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp:
      'Los primeros minutos tras una compilación nueva pueden ir lentos mientras se compilan los shaders. Un primer inicio lento no es, por sí solo, motivo para informar de un error.',
    nothing: 'Nada en ejecución',
    fixTitle: 'Comprobar cada problema conocido, corregirlo y verificar el resultado',
    clearCache: 'Vaciar la caché de shaders',
    clearCacheTitle:
      'Eliminar la caché de shaders de este proyecto. La próxima vez que juegues se reconstruye, y los primeros minutos pueden ir lentos.',
    logCopied: 'Registro copiado',
    summary: 'Copiar resumen de diagnóstico',
    summaryTitle:
      'Copiar la versión del launcher, las opciones, los gráficos, la memoria y el final del registro de este proyecto, para un informe de error',
    summaryCopied: 'Resumen de diagnóstico copiado',
    export: 'Exportar',
    exportTitle: 'Exportar el registro de actividad',
    exportFilter: 'Registro',
    exported: 'Registro exportado',
    omitted: {
      one: '{count} línea anterior ha salido del registro.',
      other: '{count} líneas anteriores han salido del registro.',
    },
    fixExplain:
      'Reparar y verificar comprueba cada problema conocido, corrige los que puede y verifica cada resultado. Lee las notas del propio proyecto para conocer las opciones que recomienda, y puede recompilar el programa, instalar herramientas que falten o bajar ajustes; el renderizado y la tasa de fotogramas no se optimizan más allá de eso.',
    empty: 'Aquí aparece el registro de instalaciones, compilaciones y partidas.',
    logLabel: 'Registro de actividad',
  },
};
