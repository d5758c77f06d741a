import type { TableShape } from '../../catalog';
import type { libraryMods as english } from '../en/library.mods';

export const libraryMods: TableShape<typeof english> = {
  mods: {
    title: 'Modifications',
    description: 'Des mods pour vos builds, issus du catalogue de la communauté.',
    refresh: 'Rechercher de nouveaux mods',
    loading: 'Chargement des mods',
    offline: {
      title: 'Impossible de charger les mods',
      body: 'Vérifiez votre connexion, puis réessayez.',
    },
    newer: {
      title: 'Ce catalogue nécessite une version plus récente de Kelvoranth',
      body: 'Mettez à jour le lanceur dans Paramètres pour voir ses mods.',
    },
    stale: 'Catalogue injoignable. Affichage de la liste du {date}.',
    contribute: 'Vous avez créé un mod ? Ajoutez-le au catalogue',
    empty: {
      title: 'Aucun mod pour le moment',
      body: "Quand des créateurs ajouteront des mods au catalogue, ils s'afficheront ici.",
      worksWith: 'Builds qui chargent des mods',
    },
    kinds: {
      quastelDll: 'DLL Quastel',
      hostDll: 'DLL hôte',
      plintharPlugin: 'Plugin Plinthar',
      osmerel: 'Mod Osmerel',
      calvora: 'Mod Calvora',
      looseFiles: 'Fichiers séparés',
      streamReplace: 'Remplacement de flux',
      tool: 'Outil',
      framework: 'Framework de mods',
      patch: 'Correctif',
      menu: 'Menu en jeu',
      utility: 'Utilitaire',
      vehicle: 'Véhicule',
      map: 'Carte',
      graphics: 'Graphismes',
      audio: 'Son',
      weapon: 'Arme',
      character: 'Personnage',
    },
    card: {
      by: 'par {authors}',
      installed: 'Dans votre dossier des mods',
      needs: 'Nécessite {mods}',
      worksWith: 'Compatible avec',
      noBuild: 'Aucun build ne le charge encore',
      grade: 'Note {grade}',
      gradeHint:
        "Issu du catalogue de mods de la communauté. De A à D, la note indique à quel point il peut être vérifié (un dépôt actif, des empreintes publiées, une licence), pas s'il est sûr.",
      source: 'Compiler depuis la source',
      open: 'Ouvrir la page',
      yourBuild: 'Installé sur ce PC',
    },
  },
};
