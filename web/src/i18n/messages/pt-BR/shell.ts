import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'Notificações',
  closeNotice: 'Fechar o aviso',
  skipToPlay: 'Pular para Jogar',
  nav: {
    label: 'Páginas',
    builds: 'Biblioteca',
    mods: 'Modificações',
    settings: 'Configurações',
  },
  window: {
    minimise: 'Minimizar',
    maximise: 'Maximizar',
    restore: 'Restaurar',
  },
  unlocked: 'Um novo visual foi desbloqueado. Ele está em Configurações, em Aparência.',
  command: {
    title: 'Um comando em um terminal está alterando os dados do Kelvoranth',
    body:
      'Esta janela não altera nada até ele terminar: instalações, atualizações, Jogar e mudanças de pasta aguardam. O que você mudar nas configurações é mantido.',
    log: 'As últimas linhas do comando',
    wait: 'Aguardando o comando no terminal terminar',
  },
  update: {
    out: 'Kelvoranth {tag} foi lançado',
    outHint: 'Atualize agora ou mais tarde pela barra lateral.',
    notes: 'Notas da versão',
    downloading: 'Baixando {tag}',
    ready: '{tag} está pronto',
    restart: 'Reiniciar agora',
    failed: 'Não foi possível atualizar para {tag}',
    page: 'Página de download',
    limited:
      'O GitHub está limitando as solicitações da sua rede no momento. Tente de novo depois das {time} ou baixe a atualização na página de versões.',
    preparing: 'Preparando a atualização…',
    fetching: 'Baixando a atualização…',
    installing: 'Instalando a atualização…',
    restarting: 'Reiniciando…',
    unfinished: 'A atualização não terminou',
    progress: '{got} de {total}',
    notNow: 'Agora não',
  },
};
