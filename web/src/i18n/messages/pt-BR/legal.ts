import type { TableShape } from '../../catalog';
import type { legal as english } from '../en/legal';

export const legal: TableShape<typeof english> = {
  notice: {
    title: 'Antes de começar',
    intro:
      'O Kelvoranth é um gerenciador de projetos. Ele reúne projetos da comunidade em um só lugar e os baixa, compila e inicia, para você não ter que fazer isso à mão. É só isso que ele faz.',
    points: {
      game: '<b>Você precisa fornecer o jogo.</b> O Kelvoranth não inclui, baixa, hospeda nem distribui nenhum jogo, build de jogo, executável de jogo, arquivo de jogo ou outro conteúdo de jogo protegido por direitos autorais. Ele só funciona com uma cópia de um jogo que pertence a você e que você mesmo fornece, a partir de uma pasta no seu próprio PC. Sem ela, ele não consegue executar nenhum projeto que precise desse jogo.',
      responsibility:
        '<b>Você é responsável pelo que acontecer.</b> Os projetos que ele gerencia são softwares de terceiros feitos por outras pessoas. O Kelvoranth busca o código-fonte deles onde os autores o publicam, compila e executa no seu PC a seu pedido. Ele não revisa, certifica nem garante nenhum projeto. Só você decide o que adiciona, instala, compila e executa, e você é o único responsável por isso e por quaisquer consequências, inclusive para o seu PC, seus dados, suas contas e os direitos de outras pessoas. Isso inclui ter o direito de usar os arquivos do jogo que você fornece e cumprir as leis, licenças e termos que se aplicam a você.',
      code: '<b>Execução de código.</b> Compilar um projeto executa os scripts de build dele e compila o código. Executar um projeto executa o programa dele. Ambos podem ler e alterar arquivos que você pode acessar, usar a rede e usar seu hardware. O Kelvoranth mostra estes avisos antes da primeira importação de um repositório ou ZIP, antes de uma atualização e antes que um agente de IA possa agir. Aceitar um aviso é decisão e responsabilidade sua.',
      warranty:
        '<b>Sem garantia.</b> O Kelvoranth e os projetos que ele gerencia são fornecidos “no estado em que se encontram”, sem garantia de qualquer tipo, expressa ou implícita, incluindo as garantias de comercialização e de adequação a uma finalidade específica. Na medida em que a lei permitir, ninguém que os criou ou os compartilha é responsável por qualquer dano ou perda decorrente do uso deles.',
      affiliation:
        '<b>Sem afiliação.</b> O Kelvoranth e a equipe do Brannimore não têm afiliação, endosso nem vínculo com a Hollowmere Games, a Fenwarde Interactive ou qualquer outra publicadora ou desenvolvedora de jogos, incluindo a publicadora do jogo ao qual estes projetos da comunidade se destinam. Títulos, nomes e marcas de jogos pertencem a seus donos. Nomes e descrições de projetos pertencem a seus autores.',
      licence:
        '<b>Licença.</b> O Kelvoranth é software livre sob a GNU General Public License, versão 3 ou qualquer versão posterior (GPL-3.0-or-later). Você pode usá-lo, compartilhá-lo e alterá-lo nos termos dessa licença; o código-fonte dele é público. Cada projeto que ele gerencia tem a própria licença, definida pelos autores.',
      takedowns:
        '<b>Remoções.</b> Quando um projeto é removido, o Brannimore o marca e o Kelvoranth o oculta por padrão. O jogador pode exibi-lo, mas ele passa a abrir a página do Brannimore e não pode ser instalado nem atualizado pelo launcher. Uma cópia que o jogador já instalou continua no PC dele: ela continua na lista e ainda pode ser jogada, e o launcher deixa de procurar atualizações no repositório dela e de baixar qualquer coisa de lá. O Kelvoranth não hospeda o código de nenhum projeto, então pedidos de remoção devem ser enviados ao serviço onde o código está hospedado, e ao Brannimore no caso da lista.',
      data: '<b>Seus dados.</b> Configurações, jogos salvos e projetos ficam guardados no seu PC, nas pastas listadas no README. O Kelvoranth não envia dados pessoais para lugar nenhum. O botão de relatório de problemas monta o texto no seu PC e abre para você uma página de issue do GitHub; você escolhe se quer enviá-lo e pode lê-lo antes. Nomes e suas pastas são removidos dos relatórios antes de você vê-los.',
    },
    closing: 'Ao usar o Kelvoranth, você confirma que leu e concorda com este aviso.',
    translationNote:
      'Esta tradução é fornecida apenas por conveniência. Se ela divergir do aviso em inglês, vale o aviso em inglês.',
    agree: 'Entendo e concordo',
    quit: 'Sair',
  },
  responsibility: {
    risks: 'O que pode acontecer',
    accept: 'Entendo e assumo a responsabilidade pelo que isto fizer no meu PC.',
    importRepo: {
      title: 'Antes de importar este projeto',
      body: 'Importar um repositório baixa o código dele e o executa neste PC. Os scripts de build e os programas que ele gera podem ler e alterar arquivos que você pode acessar, usar a rede e usar sua placa de vídeo. O Kelvoranth verifica os arquivos do jogo do repositório e a lista de projetos verificados, mas não consegue tornar seguro um código desconhecido. Importe apenas repositórios em que você confia e leia o código, se puder.',
      risks: {
        build: 'Ele executa scripts de build e compila o código.',
        download: 'Ele pode baixar mais código e ferramentas.',
        write: 'Ele pode gravar nas pastas em que sua conta de usuário pode gravar.',
        saves: 'Os jogos salvos que o Kelvoranth guarda ficam separados e uma importação não mexe neles, mas o próprio código do projeto pode mexer.',
      },
    },
    agentAccess: {
      title: 'Deixar agentes de IA ajudarem com os builds?',
      body: 'Ativar isto permite que agentes de IA (por exemplo, Claude Code ou opencode) leiam os registros e os projetos deste launcher e, quando você confirmar cada etapa, apliquem um patch ao código-fonte de um projeto e executem o build dele. Um agente pode errar, e o patch dele roda neste PC.',
      risks: {
        read: 'Os agentes leem registros e nomes de pastas. Seu nome de usuário é removido do que é mostrado.',
        scope: 'Os patches só mexem na pasta de código-fonte do próprio projeto.',
        confirm: 'Cada alteração precisa da sua confirmação. Nada é commitado nem enviado com push.',
        off: 'Você pode desativar isto a qualquer momento.',
      },
    },
    devMode: {
      title: 'Ativar o modo de desenvolvedor?',
      body: 'O modo de desenvolvedor é para quem compila, testa e depura projetos. Ele muda como os builds são feitos e registrados e permite instalar ferramentas de desenvolvimento e conectar agentes de IA. Ele não é necessário para jogar, e o que ele faz pode quebrar um build.',
      risks: {
        builds: 'Builds de diagnóstico e detalhados são mais lentos, usam mais disco e podem se comportar de forma diferente do que os jogadores recebem.',
        logs: 'Os registros ficam bem mais longos. Nomes e pastas são removidos deles, mas leia um registro antes de compartilhá-lo.',
        tools: 'As ferramentas que você instala daqui são instaladas para toda a sua conta, pelos próprios instaladores.',
        agents: 'Os agentes que você conecta agem neste PC. Eles podem errar, e o que eles mudam é responsabilidade sua.',
      },
    },
    agentAutoApprove: {
      title: 'Aprovar cada etapa automaticamente?',
      body: 'O executor de agentes vai parar de perguntar antes de o agente aplicar um patch, recompilar, executar testes ou iniciar um build. Cada etapa roda assim que o agente pedir.',
      risks: {
        unasked: 'O agente pode alterar o código-fonte de um projeto e executar builds e testes sem perguntar a você.',
        wrong: 'Ele pode entender a tarefa errado e quebrar um build.',
        logged: 'Cada etapa continua sendo registrada em logs/agent-actions.log e na transcrição da execução.',
        off: 'Você pode desativar isto a qualquer momento, e Parar encerra uma execução na hora.',
      },
    },
  },
};
