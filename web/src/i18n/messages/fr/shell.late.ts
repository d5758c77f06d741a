import type { TableShape } from '../../catalog';
import type { shellLate as english } from '../en/shell.late';

export const shellLate: TableShape<typeof english> = {
  unsaved: {
    title: "Vos paramètres n'ont pas été enregistrés",
    body: "Vos modifications ne valent que dans cette fenêtre ; l'enregistrement sera retenté à votre prochaine modification.",
  },
  offline: {
    title: "{drives} n'est pas connecté.",
    body: "Il contient : {folders}. Les installations, les mises à jour, Jouer et les sauvegardes qui s'en servent ne fonctionnent plus tant que vous ne l'avez pas rebranché ou choisi d'autres dossiers.",
    change: 'Changer de dossiers',
    folders: {
      install: "dossier d'installation",
      cache: 'dossier du cache de shaders',
      saves: 'dossier des sauvegardes',
      game: 'fichiers du jeu',
    },
  },
  bulk: {
    toolbar: 'Projets sélectionnés',
    picked: { one: '{count} sélectionné', other: '{count} sélectionnés' },
    clear: 'Effacer la sélection',
    favoriteAll: 'Tout ajouter aux favoris',
    unfavoriteAll: 'Tout retirer des favoris',
    watchAll: 'Tout suivre',
    unwatchAll: 'Ne plus rien suivre',
    finished: 'Terminé : {done} sur {total}',
    failed: '{name} : échec, voir son journal',
    notStarted: '{name} : {reason}',
    stopRest: 'Arrêter ceux encore en attente',
    moveUp: 'Monter',
    moveDown: 'Descendre',
    remove: "Retirer de la file d'attente",
    pick: 'Sélectionner',
    unpick: 'Désélectionner',
    kinds: {
      install: { label: 'Installer', menu: 'Installer la sélection ({count})', running: 'Installation {at} sur {total}' },
      update: { label: 'Mettre à jour', menu: 'Mettre à jour la sélection ({count})', running: 'Mise à jour {at} sur {total}' },
      warm: { label: 'Préchauffer les shaders', menu: 'Préchauffer les shaders ({count})', running: 'Préchauffage {at} sur {total}' },
      uninstall: { label: 'Désinstaller', menu: 'Désinstaller la sélection ({count})', running: 'Désinstallation {at} sur {total}' },
    },
  },
};
