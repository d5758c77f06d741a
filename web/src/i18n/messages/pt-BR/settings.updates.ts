import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'Atualizações',
    version: 'Versão {version}',
    available: '{tag} está disponível',
    ready: 'A atualização está pronta',
    checking: 'Procurando atualizações…',
    downloading: 'Baixando e verificando…',
    failed: 'A busca por atualizações falhou',
    current: 'Você está com a versão mais recente',
    install: 'Atualizar e reiniciar',
    restart: 'Reiniciar agora',
    check: 'Verificar agora',
    notes: 'Notas da versão',
    warn: 'Avisar antes de atualizar um projeto',
    warnHint: 'Mostra o que uma atualização substitui e que o build anterior pode ser restaurado uma vez.',
  },
};
