import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: 'Configurações',
  nav: {
    label: 'Seções das configurações',
    general: 'Geral',
    game: 'Jogo e ferramentas',
    graphics: 'Gráficos',
    controller: 'Controles',
    mods: 'Modificações',
  },
  privacy: {
    title: 'Privacidade',
    screenshot: 'Modo de captura de tela',
    screenshotHint: 'Mostra nomes de exemplo e oculta caminhos, notas e registros, para compartilhar imagens do launcher.',
    othersHidden: 'As outras configurações ficam ocultas no modo de captura de tela.',
  },
  network: {
    title: 'Rede',
    description:
      'Use um proxy HTTP local para a lista de projetos do launcher, os downloads do Git, os pacotes do Rust e as atualizações. Reinicie o launcher depois de salvar. Deixe em branco para usar a conexão do seu sistema.',
    proxy: 'Proxy HTTP',
    hint: 'Exemplo: http://127.0.0.1:7890. Use um proxy em que você confia; não inclua senha.',
    save: 'Salvar',
    invalid: 'Informe a URL de um proxy HTTP com host e porta.',
  },
  mods: {
    title: 'Mods e controles',
    description:
      'O Quastel-NVIDIA (v2026.11.29.01 e posteriores) carrega todas as DLLs da pasta de mods a cada inicialização, antes de o jogo rodar. Todos os builds dele compartilham esta pasta.',
    warning: 'Um mod é um programa que roda dentro do jogo com as suas permissões. Só adicione DLLs de pessoas em quem você confia.',
    folder: 'Pasta de mods',
    add: 'Adicionar um mod…',
    pickTitle: 'Escolha uma DLL de mod',
    filterName: 'DLL de mod',
    added: '{file} adicionado. Ele será carregado na próxima inicialização.',
    empty: 'Nenhum mod ainda. Adicione uma DLL ou coloque uma na pasta.',
    load: 'Carregar {file}',
    offHint: 'Desativado: fica na pasta, mas não é carregado.',
    remove: 'Remover',
    removeConfirm: 'Remover {file}',
    keep: 'Manter',
    removed: '{file} removido.',
    controlsTitle: 'Mouse, teclado e controles',
    controlsDescription:
      'O Quastel-NVIDIA lê os controles por conta própria, inclusive controles USB genéricos além dos de Xbox e PlayStation, e tem controles próprios de mouse e teclado. Os outros builds usam as teclas de controle.',
    mnk: 'Mouse e teclado',
    mnkHint:
      'Ative no jogo: pressione F1 e depois MOUSE AND KEYBOARD. As teclas ficam em bindings.ini, e KEY BINDINGS, no mesmo menu, muda as teclas enquanto você joga.',
    openBindings: 'Mostrar bindings.ini',
    noBindings: 'O bindings.ini é criado na primeira vez que mouse e teclado são ativados.',
  },
  about: {
    title: 'Sobre',
    by: '{name} pela {team}',
    credits:
      'A lista de projetos vem do portal do criador, com base nos dados do tracker da comunidade. Os projetos são obra dos seus autores e usam o runtime Quastel, do seu autor e colaboradores.',
    basedOn: 'Licença e agradecimentos',
    license:
      'Software livre sob a GNU General Public License, versão 3 ou posterior (GPL-3.0-or-later). Agradecimentos ao colaborador que redesenhou o launcher anterior e ao que adicionou o seletor de jogos salvos, os pontos de controle, as predefinições e o acompanhamento de builds.',
    source: 'Código-fonte',
    legal: 'Aviso legal',
    legalHint:
      'Você fornece sua própria cópia do jogo e é responsável pelo que instala, compila e executa. O Kelvoranth só gerencia os projetos.',
  },
};
