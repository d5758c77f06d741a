import type { TableShape } from '../../catalog';
import type { settingsUpdates as english } from '../en/settings.updates';

export const settingsUpdates: TableShape<typeof english> = {
  updates: {
    title: 'Mises à jour',
    version: 'Version installée : {version}',
    available: '{tag} est disponible',
    ready: 'La mise à jour est prête',
    checking: 'Recherche de mises à jour…',
    downloading: 'Téléchargement et vérification…',
    failed: 'La recherche de mises à jour a échoué',
    current: 'Vous êtes à jour',
    install: 'Mettre à jour et redémarrer',
    restart: 'Redémarrer maintenant',
    check: 'Vérifier maintenant',
    notes: 'Notes de version',
    warn: "Avertir avant de mettre à jour un projet",
    warnHint: 'Indique ce que remplace une mise à jour, et que le build précédent peut être restauré une fois.',
  },
};
