import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: 'Suas configurações não foram salvas',
    body: 'Suas alterações valem só nesta janela; o salvamento será tentado de novo na sua próxima alteração.',
  },
  offline: {
    title: '{drives} não está conectado.',
    body: 'Nele estão: {folders}. Instalações, atualizações, Jogar e jogos salvos que os usam param de funcionar até você conectá-lo de novo ou escolher outras pastas.',
    change: 'Alterar pastas',
    folders: {
      install: 'pasta de instalação',
      cache: 'pasta do cache de shaders',
      saves: 'pasta de jogos salvos',
      game: 'arquivos do jogo',
    },
  },
  bulk: {
    toolbar: 'Projetos selecionados',
    picked: { one: '{count} selecionado', other: '{count} selecionados' },
    clear: 'Limpar seleção',
    favoriteAll: 'Adicionar todos aos favoritos',
    unfavoriteAll: 'Remover todos dos favoritos',
    watchAll: 'Acompanhar todos',
    unwatchAll: 'Deixar de acompanhar todos',
    finished: 'Concluído: {done} de {total}',
    failed: '{name}: falhou, veja o registro',
    notStarted: '{name}: {reason}',
    stopRest: 'Parar os que ainda estão esperando',
    moveUp: 'Mover para cima',
    moveDown: 'Mover para baixo',
    remove: 'Remover da fila',
    pick: 'Selecionar',
    unpick: 'Desmarcar',
    kinds: {
      install: { label: 'Instalar', menu: 'Instalar selecionados ({count})', running: 'Instalando {at} de {total}' },
      update: { label: 'Atualizar', menu: 'Atualizar selecionados ({count})', running: 'Atualizando {at} de {total}' },
      warm: { label: 'Pré-aquecer shaders', menu: 'Pré-aquecer shaders ({count})', running: 'Pré-aquecendo {at} de {total}' },
      uninstall: { label: 'Desinstalar', menu: 'Desinstalar selecionados ({count})', running: 'Desinstalando {at} de {total}' },
    },
  },
};
