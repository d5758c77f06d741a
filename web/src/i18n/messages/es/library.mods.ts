import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'Modificaciones',
    description: 'Mods para tus compilaciones, del catálogo de la comunidad.',
    refresh: 'Buscar mods nuevos',
    loading: 'Cargando mods',
    offline: {
      title: 'No se pudieron cargar los mods',
      body: 'Comprueba tu conexión y vuelve a intentarlo.',
    },
    newer: {
      title: 'Este catálogo necesita un Kelvoranth más reciente',
      body: 'Actualiza el launcher en Ajustes para ver sus mods.',
    },
    stale: 'No se pudo acceder al catálogo. Se muestra la lista del {date}.',
    contribute: '¿Has hecho un mod? Añádelo al catálogo',
    empty: {
      title: 'Aún no hay mods',
      body: 'Cuando los creadores añadan mods al catálogo, aparecerán aquí.',
      worksWith: 'Compilaciones que cargan mods',
    },
    kinds: {
      quastelDll: 'DLL de Quastel',
      hostDll: 'DLL del host',
      plintharPlugin: 'Plugin de Plinthar',
      osmerel: 'Mod de Osmerel',
      calvora: 'Mod de Calvora',
      looseFiles: 'Archivos sueltos',
      streamReplace: 'Sustitución de streams',
      tool: 'Herramienta',
      framework: 'Base para mods',
      patch: 'Parche',
      menu: 'Menú',
      utility: 'Utilidad',
      vehicle: 'Vehículo',
      map: 'Mapa',
      graphics: 'Gráficos',
      audio: 'Sonido',
      weapon: 'Arma',
      character: 'Personaje',
    },
    card: {
      by: 'de {authors}',
      installed: 'En tu carpeta de mods',
      needs: 'Necesita {mods}',
      worksWith: 'Funciona con',
      noBuild: 'Aún no lo carga ninguna compilación',
      grade: 'Nota {grade}',
      gradeHint:
        'Del catálogo de mods de la comunidad. De la A a la D indica lo bien que se puede comprobar (un repositorio activo, hashes publicados, una licencia), no si es seguro.',
      source: 'Se compila desde el código fuente',
      open: 'Abrir página',
      yourBuild: 'Instalado en este PC',
    },
  },
};
