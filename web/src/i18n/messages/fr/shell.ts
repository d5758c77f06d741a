import { shellList } from './shell.list';
import type { TableShape } from '../../catalog';
import type { shell as english } from '../en/shell';

export const shell: TableShape<typeof english> = {
  ...shellList,
  notifications: 'Alertes',
  closeNotice: 'Fermer l’alerte',
  skipToPlay: 'Aller à Jouer',
  nav: {
    label: 'Navigation',
    builds: 'Bibliothèque',
    mods: 'Modifications',
    settings: 'Paramètres',
  },
  window: {
    minimise: 'Réduire',
    maximise: 'Agrandir',
    restore: 'Restaurer',
  },
  unlocked: 'Un nouveau style est débloqué. Retrouvez-le dans Paramètres, sous Apparence.',
  command: {
    title: 'Une commande dans un terminal modifie les données de Kelvoranth',
    body:
      "Cette fenêtre ne modifie rien tant qu'elle n'est pas terminée : les installations, mises à jour, Jouer et les changements de dossier attendent. Ce que vous changez dans les paramètres est conservé.",
    log: 'Les dernières lignes de la commande',
    wait: 'En attente de la fin de la commande dans le terminal',
  },
  update: {
    out: 'Kelvoranth {tag} est disponible',
    outHint: 'Mettez à jour maintenant, ou plus tard depuis la barre latérale.',
    notes: 'Notes de version',
    downloading: 'Téléchargement de {tag}',
    ready: '{tag} est prêt',
    restart: 'Redémarrer maintenant',
    failed: 'Impossible de passer à {tag}',
    page: 'Page de téléchargement',
    limited:
      'GitHub limite en ce moment les requêtes de votre réseau. Réessayez après {time}, ou téléchargez la mise à jour depuis la page des versions.',
    preparing: 'Préparation de la mise à jour…',
    fetching: 'Téléchargement de la mise à jour…',
    installing: 'Installation de la mise à jour…',
    restarting: 'Redémarrage…',
    unfinished: "La mise à jour n'a pas abouti",
    progress: '{got} sur {total}',
    notNow: 'Pas maintenant',
  },
};
