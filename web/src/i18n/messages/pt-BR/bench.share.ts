import type { TableShape } from '../../catalog';
import type { benchShare as english } from '../en/bench.share';

export const benchShare: TableShape<typeof english> = {
  share: {
    title: 'Compartilhar esta sessão',
    intro: 'Abre uma nova issue no GitHub com esta sessão já preenchida. Nada é enviado até você clicar em Submit lá.',
    publicTitle: 'A issue é pública e fica ligada à sua conta do GitHub',
    publicBody:
      'Qualquer pessoa pode lê-la, com o seu nome do GitHub ao lado. Os resultados precisam de vários jogadores antes de serem publicados, mas essa é uma regra de confiabilidade, não de anonimato.',
    contains: 'O que ela inclui',
    items: {
      build: 'O projeto e o commit do build ou a impressão digital do ZIP (de um repositório privado, só um hash)',
      pc: 'Sua placa de vídeo, seu processador, a RAM e a memória de vídeo em GB inteiros, e o sistema e a versão dele',
      cfg: 'As configurações com que o launcher iniciou o build',
      fps: 'Os números de taxa de quadros e as faixas mostrados no relatório',
      run: 'A duração da sessão, como ela terminou, o pico de memória, o que o build informou e os problemas conhecidos',
    },
    notIn: 'Nenhum nome, pasta, número de série ou jogo salvo. Nomes e pastas deste PC são removidos antes de qualquer coisa ser mostrada.',
    payload: 'O texto exato',
    copy: 'Copiar',
    copied: 'Copiado',
    hidden: 'Oculto no modo de captura de tela',
    clipboardNote:
      'Este texto também vai para a sua área de transferência. Desta vez ele é longo demais para o link, então cole-o no primeiro campo do formulário.',
    log: 'Salvar também meu registro para anexar',
    logOlder: 'Só o registro da última sessão é mantido: ele é substituído a cada vez que você clica em Jogar, então o registro desta sessão já não existe.',
    logHint:
      'Salva as últimas 2.000 linhas do registro desta sessão, sem nomes nem pastas, para você arrastá-lo para a issue.',
    logSaved: 'Registro salvo. Arraste-o para a issue:',
    open: 'Abrir no GitHub',
    opened: 'O formulário da issue está aberto no seu navegador, e o texto está na sua área de transferência.',
  },
};
