import type { TableShape } from '../../catalog';
import type { libraryLate as english } from '../en/library.late';

export const libraryLate: TableShape<typeof english> = {
  menu: {
    favorite: 'Ajouter aux favoris',
    unfavorite: 'Retirer des favoris',
    watch: 'Suivre',
    unwatch: 'Ne plus suivre',
    checkUpdates: 'Rechercher des mises à jour',
    devRun: 'Lancer dans la console',
    warm: 'Préchauffer les shaders',
    reinstall: 'Réinstaller',
    showInFolder: 'Afficher dans le dossier',
    copyLink: 'Copier le lien',
    linkCopied: 'Lien copié',
    uninstall: 'Désinstaller…',
    remove: 'Retirer de la bibliothèque',
    removed: 'Retiré de votre bibliothèque',
    openOwnLauncher: 'Ouvrir {name}',
    getOwnLauncher: 'Obtenir et ouvrir {name}',
  },
  updateDialog: {
    title: 'Mettre à jour ce projet ?',
    description:
      "La mise à jour remplace ce build. Le build précédent est conservé, vous pouvez donc le restaurer une fois, mais le code source du projet est remplacé. Les modifications non commitées du dossier du projet sont enregistrées dans un fichier patch, dans le dossier des patchs de Kelvoranth, avant la mise à jour. Le build prend plusieurs minutes. Vos sauvegardes ne sont pas touchées.",
    dontShow: 'Ne plus afficher',
  },
};
