import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'Adicionar aos favoritos',
    unfavorite: 'Remover dos favoritos',
    watch: 'Acompanhar',
    unwatch: 'Deixar de acompanhar',
    checkUpdates: 'Procurar atualizações',
    devRun: 'Executar no console',
    warm: 'Pré-aquecer shaders',
    reinstall: 'Reinstalar',
    showInFolder: 'Mostrar na pasta',
    copyLink: 'Copiar link',
    linkCopied: 'Link copiado',
    uninstall: 'Desinstalar…',
    remove: 'Remover da biblioteca',
    removed: 'Removido da sua biblioteca',
    openOwnLauncher: 'Abrir {name}',
    getOwnLauncher: 'Obter e abrir {name}',
  },
  updateDialog: {
    title: 'Atualizar este projeto?',
    description:
      'A atualização substitui este build. O build anterior é mantido, então você pode restaurá-lo uma vez, mas o código-fonte do projeto é substituído. Alterações não commitadas na pasta do projeto são salvas como um arquivo de patch na pasta de patches do Kelvoranth antes da atualização. O build leva vários minutos. Seus jogos salvos não são alterados.',
    dontShow: 'Não mostrar de novo',
  },
};
