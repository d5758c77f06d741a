import type { TableShape } from '../../catalog';
import type { libraryActivity as english } from '../en/library.activity';

export const libraryActivity: TableShape<typeof english> = {
  activity: {
    warmUp:
      "Les premières minutes après un nouveau build peuvent être lentes, le temps que les shaders se compilent. Un premier lancement lent ne justifie pas à lui seul un rapport de bug.",
    nothing: 'Rien en cours',
    fixTitle: 'Vérifier chaque problème connu, le corriger et contrôler le résultat',
    clearCache: 'Vider le cache de shaders',
    clearCacheTitle:
      'Supprimer le cache de shaders de ce projet. Le prochain lancement le reconstruit, et ses premières minutes peuvent être lentes.',
    logCopied: 'Journal copié',
    summary: 'Copier le résumé de diagnostic',
    summaryTitle:
      'Copier la version du lanceur, les options, les graphismes, la mémoire et la fin du journal de ce projet, pour un rapport de bug',
    summaryCopied: 'Résumé de diagnostic copié',
    export: 'Exporter',
    exportTitle: "Exporter le journal d'activité",
    exportFilter: 'Journal',
    exported: 'Journal exporté',
    omitted: {
      one: '{count} ligne plus ancienne est sortie du journal.',
      other: '{count} lignes plus anciennes sont sorties du journal.',
    },
    fixExplain:
      "Réparer et vérifier contrôle chaque problème connu, corrige ceux qu'il peut et vérifie chaque résultat. Il lit les notes du projet pour connaître les options recommandées, et peut recompiler le programme, installer les outils manquants ou baisser les réglages ; le rendu et la fréquence d'images ne sont pas optimisés au-delà.",
    empty: "Le journal des installations, des builds et des parties s'affiche ici.",
    logLabel: "Journal d'activité",
  },
};
