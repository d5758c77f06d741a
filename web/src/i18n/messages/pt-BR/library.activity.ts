import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp:
      'Os primeiros minutos depois de um build novo podem ficar lentos enquanto os shaders são compilados. Uma primeira execução lenta não é, por si só, motivo para relatar um bug.',
    nothing: 'Nada em execução',
    fixTitle: 'Verificar cada problema conhecido, corrigi-lo e conferir o resultado',
    clearCache: 'Limpar cache de shaders',
    clearCacheTitle:
      'Excluir o cache de shaders deste projeto. Na próxima vez que você jogar ele será refeito, e os primeiros minutos podem ficar lentos.',
    logCopied: 'Registro copiado',
    summary: 'Copiar resumo de diagnóstico',
    summaryTitle:
      'Copiar a versão do launcher, as opções, os gráficos, a memória e o fim do registro deste projeto, para um relatório de bug',
    summaryCopied: 'Resumo de diagnóstico copiado',
    export: 'Exportar',
    exportTitle: 'Exportar o registro de atividade',
    exportFilter: 'Registro',
    exported: 'Registro exportado',
    omitted: {
      one: '{count} linha anterior saiu do registro.',
      other: '{count} linhas anteriores saíram do registro.',
    },
    fixExplain:
      'Corrigir e verificar confere cada problema conhecido, corrige os que pode e verifica cada resultado. Ele lê as notas do próprio projeto para saber as opções recomendadas e pode recompilar o programa, instalar ferramentas que faltam ou reduzir configurações; a renderização e a taxa de quadros não são ajustadas além disso.',
    empty: 'O registro de instalações, builds e partidas aparece aqui.',
    logLabel: 'Registro de atividade',
  },
};
