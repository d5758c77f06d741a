import type { TableShape } from '../../catalog';
import type { settingsGeneral as english } from '../en/settings.general';

export const settingsGeneral: TableShape<typeof english> = {
  title: 'Paramètres',
  nav: {
    label: 'Sections des paramètres',
    general: 'Général',
    game: 'Jeu et outils',
    graphics: 'Graphismes',
    controller: 'Manettes',
    mods: 'Modifications',
  },
  privacy: {
    title: 'Confidentialité',
    screenshot: "Mode capture d'écran",
    screenshotHint: "Affiche des noms d'exemple et masque les chemins, les remarques et les journaux, pour partager des images du lanceur.",
    othersHidden: "Les autres paramètres sont masqués en mode capture d'écran.",
  },
  network: {
    title: 'Réseau',
    description:
      "Utilisez un proxy HTTP local pour la liste des projets du lanceur, les téléchargements Git, les paquets Rust et les mises à jour. Redémarrez le lanceur après l'enregistrement. Laissez vide pour utiliser la connexion de votre système.",
    proxy: 'Proxy HTTP',
    hint: "Exemple : http://127.0.0.1:7890. Utilisez un proxy de confiance ; n'y mettez pas de mot de passe.",
    save: 'Enregistrer',
    invalid: "Saisissez l'URL d'un proxy HTTP avec un hôte et un port.",
  },
  mods: {
    title: 'Mods et commandes',
    description:
      "Quastel-NVIDIA (v2026.11.29.01 et suivantes) charge chaque DLL de son dossier de mods à chaque démarrage, avant le lancement du jeu. Tous ses builds partagent ce dossier.",
    warning: "Un mod est un programme qui s'exécute dans le jeu avec vos droits. N'ajoutez que des DLL de personnes de confiance.",
    folder: 'Dossier des mods',
    add: 'Ajouter un mod…',
    pickTitle: 'Choisir une DLL de mod',
    filterName: 'DLL de mod',
    added: '{file} ajouté. Il sera chargé au prochain démarrage.',
    empty: 'Aucun mod pour le moment. Ajoutez une DLL ou placez-en une dans le dossier.',
    load: 'Charger {file}',
    offHint: 'Désactivé : conservé dans le dossier, non chargé.',
    remove: 'Retirer',
    removeConfirm: 'Retirer {file}',
    keep: 'Garder',
    removed: '{file} retiré.',
    controlsTitle: 'Souris, clavier et manettes',
    controlsDescription:
      'Quastel-NVIDIA lit les manettes lui-même, y compris les manettes USB génériques en plus des manettes Xbox et PlayStation, et a ses propres commandes souris et clavier. Les autres builds utilisent les touches de manette.',
    mnk: 'Souris et clavier',
    mnkHint:
      "Activez-les dans le jeu : appuyez sur F1, puis MOUSE AND KEYBOARD. Leurs touches sont dans bindings.ini, et KEY BINDINGS, dans le même menu, les modifie pendant que vous jouez.",
    openBindings: 'Afficher bindings.ini',
    noBindings: "bindings.ini est créé la première fois que la souris et le clavier sont activés.",
  },
  about: {
    title: 'À propos',
    by: '{name} par {team}',
    credits:
      "La liste des projets vient du portail de l'éditeur, qui s'appuie sur les données du tracker de la communauté. Les projets sont l'œuvre de leurs auteurs et reposent sur le runtime Quastel, créé par son auteur et ses contributeurs.",
    basedOn: 'Licence et remerciements',
    license:
      "Logiciel libre sous licence GNU General Public License, version 3 ou ultérieure (GPL-3.0-or-later). Merci au contributeur qui a repensé l'ancien lanceur, et à celui qui a ajouté le sélecteur de sauvegardes, les points de contrôle, les préréglages et le suivi des builds.",
    source: 'Code source',
    legal: 'Mentions légales',
    legalHint:
      "Vous fournissez votre propre copie du jeu et vous êtes responsable de ce que vous installez, compilez et lancez. Kelvoranth ne fait que gérer les projets.",
  },
};
