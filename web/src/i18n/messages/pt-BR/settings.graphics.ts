import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: 'Todos os projetos usam estes valores, a menos que você mude os de um projeto na aba Gráficos dele.',
  },
  upscaling: {
    title: 'Upscaling (NVIDIA e AMD)',
    description:
      'O DLSS e a geração de quadros rodam com os arquivos da própria NVIDIA, que o launcher só baixa quando você aperta o botão. O FSR roda com uma DLL de upscaling da AMD que você mesmo fornece.',
  },
  upscalingMac: {
    title: 'Upscaling (MetalFX e AMD)',
    description:
      'Em um Mac, o DLSS do jogo roda no MetalFX da Apple por meio do D3DMetal da camada de compatibilidade. O FSR roda com uma DLL de upscaling da AMD que você mesmo fornece.',
  },
  nvidia: {
    title: 'Arquivos da NVIDIA (DLSS, geração de quadros)',
    ready: 'Prontos: verificados e guardados na pasta Ostrel.',
    missing: 'Ainda não estão aqui. Aperte Obter os arquivos da NVIDIA (cerca de 276 MB do GitHub da NVIDIA).',
    get: 'Obter os arquivos da NVIDIA',
  },
  fsr: {
    title: 'DLL de upscaling FSR',
    none: 'Não definida. Escolha o amd_fidelityfx_upscaler_dx12.dll do seu próprio download da AMD ou do FSR.',
    gone: 'O arquivo sumiu: escolha-o de novo.',
    choose: 'Escolher…',
    clear: 'Limpar',
    pickTitle: 'Escolha a DLL de upscaling FSR',
    filter: 'Arquivos DLL',
  },
  psPads: {
    title: 'Controles de PS4 e PS5',
    description:
      'DualShock 4, DualSense e DualSense Edge funcionam como controles de Xbox em todos os projetos, por USB ou Bluetooth, com analógicos, gatilhos analógicos e vibração. Não é preciso Steam Input nem DS4Windows.',
    on: 'Usar controles de PS4 e PS5',
    onHint:
      'Desativado por padrão. Quando ativado, a cada vez que você clica em Jogar, o launcher coloca a própria xinput1_4.dll ao lado do programa de cada projeto que ele instalou (só programas de 64 bits); desativar remove a DLL de todos os projetos. A xinput1_4.dll própria de um projeto nunca é substituída. Com Steam Input ou DS4Windows também rodando, o controle pode aparecer duas vezes.',
  },
  controllerKeys: {
    title: 'Teclas do controle',
    description:
      'O Quastel lê um controle pelo teclado quando nenhum controle está conectado. Aqui você pode dar outra tecla a qualquer um dos comandos dele.',
    on: 'Usar o teclado como controle',
    onHint:
      'Desativado por padrão. Um hook de teclado só roda enquanto o {program} está em primeiro plano e envia a tecla do próprio jogo para o comando cuja tecla você pressiona.',
    ownKeyboard:
      'Builds do Quastel-NVIDIA com mouse e teclado próprios (F1, MOUSE AND KEYBOARD) ficam de fora, para que as teclas nunca sejam remapeadas duas vezes.',
    change: 'Alterar',
    press: 'Pressione uma tecla, ou Esc para cancelar',
    reset: 'Redefinir',
    resetAll: 'Redefinir tudo',
    keyDefault: 'Padrão: {key}',
    unknownKey: 'Tecla {code}',
    unavailable:
      'Indisponível neste sistema: as teclas remapeadas só chegam a um jogo por uma tela X11, e esta sessão não tem nenhuma.',
    keyNames: {
      backspace: 'Backspace',
      tab: 'Tab',
      enter: 'Enter',
      space: 'Espaço',
      escape: 'Esc',
    },
    controls: {
      menu: 'Botão Menu',
      view: 'Botão Exibir',
      a: 'Botão A',
      b: 'Botão B',
      x: 'Botão X',
      y: 'Botão Y',
      up: 'Direcional para cima',
      down: 'Direcional para baixo',
      left: 'Direcional para a esquerda',
      right: 'Direcional para a direita',
      left_shoulder: 'Botão superior esquerdo',
      right_shoulder: 'Botão superior direito',
      left_stick_click: 'Clique do analógico esquerdo',
      right_stick_click: 'Clique do analógico direito',
      left_stick_up: 'Analógico esquerdo para cima',
      left_stick_left: 'Analógico esquerdo para a esquerda',
      left_stick_down: 'Analógico esquerdo para baixo',
      left_stick_right: 'Analógico esquerdo para a direita',
      right_stick_up: 'Analógico direito para cima',
      right_stick_left: 'Analógico direito para a esquerda',
      right_stick_down: 'Analógico direito para baixo',
      right_stick_right: 'Analógico direito para a direita',
      left_trigger: 'Gatilho esquerdo',
      right_trigger: 'Gatilho direito',
    },
  },
};
