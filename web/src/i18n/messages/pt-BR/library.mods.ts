import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'Modificações',
    description: 'Mods para os seus builds, do catálogo da comunidade.',
    refresh: 'Procurar mods novos',
    loading: 'Carregando mods',
    offline: {
      title: 'Não foi possível carregar os mods',
      body: 'Verifique sua conexão e tente de novo.',
    },
    newer: {
      title: 'Este catálogo precisa de um Kelvoranth mais recente',
      body: 'Atualize o launcher nas Configurações para ver os mods dele.',
    },
    stale: 'Não foi possível acessar o catálogo. Mostrando a lista de {date}.',
    contribute: 'Fez um mod? Adicione ao catálogo',
    empty: {
      title: 'Ainda não há mods',
      body: 'Quando criadores adicionarem mods ao catálogo, eles vão aparecer aqui.',
      worksWith: 'Builds que carregam mods',
    },
    kinds: {
      quastelDll: 'DLL do Quastel',
      hostDll: 'DLL do host',
      plintharPlugin: 'Plugin do Plinthar',
      osmerel: 'Mod do Osmerel',
      calvora: 'Mod do Calvora',
      looseFiles: 'Arquivos soltos',
      streamReplace: 'Substituição de streams',
      tool: 'Ferramenta',
      framework: 'Base para mods',
      patch: 'Correção',
      menu: 'Menu no jogo',
      utility: 'Utilitário',
      vehicle: 'Veículo',
      map: 'Mapa',
      graphics: 'Gráficos',
      audio: 'Áudio',
      weapon: 'Arma',
      character: 'Personagem',
    },
    card: {
      by: 'por {authors}',
      installed: 'Na sua pasta de mods',
      needs: 'Precisa de {mods}',
      worksWith: 'Funciona com',
      noBuild: 'Nenhum build carrega este mod ainda',
      grade: 'Nota {grade}',
      gradeHint:
        'Do catálogo de mods da comunidade. De A a D indica o quanto ele pode ser verificado (um repositório ativo, hashes publicados, uma licença), não se é seguro.',
      source: 'Compilado a partir do código-fonte',
      open: 'Abrir página',
      yourBuild: 'Instalado neste PC',
    },
  },
};
